// The memory functions the compiler calls for struct copies and clears, since
// no C library is linked. Built without loop-pattern recognition, which would
// turn these loops into calls of themselves.
#include <stddef.h>
#include <stdint.h>

extern "C" {

void* memcpy(void* target, const void* source, size_t count) {
    uint8_t* to = static_cast<uint8_t*>(target);
    const uint8_t* from = static_cast<const uint8_t*>(source);
    for (size_t i = 0; i < count; ++i) {
        to[i] = from[i];
    }
    return target;
}

void* memmove(void* target, const void* source, size_t count) {
    uint8_t* to = static_cast<uint8_t*>(target);
    const uint8_t* from = static_cast<const uint8_t*>(source);
    if (to < from) {
        for (size_t i = 0; i < count; ++i) {
            to[i] = from[i];
        }
    } else {
        for (size_t i = count; i > 0; --i) {
            to[i - 1] = from[i - 1];
        }
    }
    return target;
}

void* memset(void* target, int value, size_t count) {
    uint8_t* to = static_cast<uint8_t*>(target);
    for (size_t i = 0; i < count; ++i) {
        to[i] = static_cast<uint8_t>(value);
    }
    return target;
}

}  // extern "C"
