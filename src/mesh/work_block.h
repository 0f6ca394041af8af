// Work memory of a mesh pass: a zero-filled block from the object storage, released when
// the pass leaves its scope. A block that can't be obtained shows "Memory fail." and
// stays empty (data() is nullptr).
#pragma once

#include <cstddef>
#include <cstdint>

#include "mesh/object_storage.h"
#include "services/feedback.h"

template <typename T>
class WorkBlock {
public:
    WorkBlock(uint64_t count, const Feedback& feedback, uint64_t slack_bytes = 64)
        : data_(static_cast<T*>(obtain_object_block(count * sizeof(T) + slack_bytes, feedback))) {}
    ~WorkBlock() { release_object_block(data_); }
    WorkBlock(const WorkBlock&) = delete;
    WorkBlock& operator=(const WorkBlock&) = delete;

    T* data() const { return data_; }
    explicit operator bool() const { return data_ != nullptr; }
    T& operator[](size_t i) const { return data_[i]; }

private:
    T* data_;
};
