// locked: a session's one-line queries, answered while its mutex is held.
#pragma once

#include <mutex>

// The answer of query, asked with mutex held: the network thread changes what it reads.
template <typename Mutex, typename Query>
auto locked(Mutex& mutex, Query query) -> decltype(query()) {
    std::lock_guard<Mutex> hold(mutex);
    return query();
}
