#pragma once

namespace Norvane_SDK {

// Something that holds a resource its owner releases explicitly.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;

protected:
    IDisposable() = default;
    IDisposable(const IDisposable&) = default;
    IDisposable& operator=(const IDisposable&) = default;
};

}  // namespace Norvane_SDK
