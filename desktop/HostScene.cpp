/*
 * Builds the host's starting scene: one "AppStart" object carrying the AppStart component.
 */
#include "desktop/HostScene.h"

#include "app/AppStart.h"
#include "engine/GameObject.h"

namespace Desktop {

void CreateHostScene() {
    auto object = Engine::GameObject::Create("AppStart");
    object->AddComponent<AppStart>();
}

}  // namespace Desktop
