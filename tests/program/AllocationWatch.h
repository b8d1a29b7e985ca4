// Watches the test program's heap while a watch lives: the largest single request, and a
// ceiling above which a request is refused (std::bad_alloc) instead of served, so a fault that
// would take gigabytes fails its test rather than the machine. One watch at a time.
#pragma once

#include <cstddef>

class AllocationWatch {
public:
    explicit AllocationWatch(std::size_t ceiling);
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    std::size_t Largest() const;  // bytes of the largest request, refused ones included
    int Refused() const;          // requests above the ceiling
};
