#pragma once
// The condition number a piece of code raises (0 when it raises none).
#include "platform/basics/Error.h"

#include <functional>

namespace qvtest {

inline int errorOf(const std::function<void()> &fn) {
    try {
        fn();
    } catch (const qv::Error &e) {
        return e.number();
    }
    return 0;
}

}  // namespace qvtest
