#pragma once

namespace Engine {

// A key only T can make: a public method that takes a Badge<T> is open to T alone, without
// making T a friend that could reach every member. Whoever was handed one may pass it on.
template <class T>
class Badge {
private:
    friend T;
    Badge() {}
};

}  // namespace Engine
