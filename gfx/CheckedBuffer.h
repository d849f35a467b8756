// CheckedBuffer: a growable array whose allocation failure is a false result, never an exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

// What a decoder sizes from a file or a datagram: a buffer too large for the machine is a damaged
// input to report, not a std::bad_alloc that ends the game. Only for trivially copyable T.
template <typename T>
class CheckedBuffer {
public:
    CheckedBuffer() = default;
    ~CheckedBuffer() { delete[] data_; }
    CheckedBuffer(const CheckedBuffer&) = delete;
    CheckedBuffer& operator=(const CheckedBuffer&) = delete;

    // Makes room for count elements, keeping the first ones; what is new is not cleared. Grows
    // by doubling where memory allows, so a buffer filled bit by bit is copied only a few times.
    // False, with the buffer as it was, when there is no memory.
    bool resize(size_t count) {
        if (count > capacity_ && !grow(count)) return false;
        size_ = count;
        return true;
    }
    void clear() { size_ = 0; }

    T* data() { return data_; }
    const T* data() const { return data_; }
    size_t size() const { return size_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }

private:
    bool grow(size_t count) {
        const size_t most = static_cast<size_t>(-1) / sizeof(T);
        if (count > most) return false;
        T* bigger = nullptr;
        size_t room = capacity_ < most / 2 ? capacity_ * 2 : most;
        if (room > count) bigger = new (std::nothrow) T[room];
        if (!bigger) {
            room = count;
            bigger = new (std::nothrow) T[room];
        }
        if (!bigger) return false;
        for (size_t i = 0; i < size_; i++) bigger[i] = data_[i];
        delete[] data_;
        data_ = bigger;
        capacity_ = room;
        return true;
    }

    T* data_ = nullptr;  // owned
    size_t size_ = 0;
    size_t capacity_ = 0;
};
