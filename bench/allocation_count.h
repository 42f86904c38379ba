// Every heap allocation of the benchmark process is counted, the device's
// included (its library takes the program's operator new): the drawing
// calls must make none.
#pragma once

long allocationCount();
