#pragma once

#include <glib-object.h>

#include <memory>

namespace Platform {

// Drops one reference with `Unref`: g_object_unref for a GObject, or the unref or free function
// of a C type of its own (a boxed WebKit type, a GError, a string, a cairo surface).
template <auto Unref>
struct GLibUnref {
    template <class T>
    void operator()(T* object) const {
        Unref(object);
    }
};

// Owns one reference the caller was given (a "new", a "_finish" result, a floating reference
// once sunk): it is dropped when the holder is reset or destroyed.
template <class T, auto Unref = g_object_unref>
using GLibPtr = std::unique_ptr<T, GLibUnref<Unref>>;

}  // namespace Platform
