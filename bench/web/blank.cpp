// The baseline of the browser edition's figures: a program that does
// nothing, built by the same toolchain with the same options.
int main() { return 0; }
