// ORVALIS_ADDRESS_SANITIZER is 1 in a build with AddressSanitizer, else 0:
// GCC says so with a macro, clang with __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define ORVALIS_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVALIS_ADDRESS_SANITIZER 1
#endif
#endif

#ifndef ORVALIS_ADDRESS_SANITIZER
#define ORVALIS_ADDRESS_SANITIZER 0
#endif
