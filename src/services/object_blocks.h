// Zero-filled, page-aligned blocks for the object's arrays and the view's buffers, and the
// fill routine of every buffer clear.
#pragma once

#include <cstddef>
#include <cstdint>

#include "services/feedback.h"

// Obtains one zero-filled, page-aligned block; shows "Memory fail." and returns nullptr
// when it can't.
void* obtain_object_block(uint64_t bytes, const Feedback& feedback);
void release_object_block(void* block);

// Writes value into the n 32-bit words at destination (16-byte aligned).
void fill_dwords(void* destination, size_t n, uint32_t value);
