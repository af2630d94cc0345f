/*
 * Creates the "AppStart" scene object and returns the handle of its new component.
 */
#include "desktop/HostScene.h"

#include "app/AppStart.h"
#include "engine/GameObject.h"

namespace Desktop {

Engine::Handle<AppStart> CreateHostScene() {
    auto object = Engine::GameObject::Create("AppStart");
    return object->AddComponent<AppStart>();
}

}  // namespace Desktop
