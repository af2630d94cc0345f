#pragma once

#include "engine/Component.h"

#include <string>

namespace Engine {

// A UI text field.
class Text final : public Component {
public:
    const std::string& GetText() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }

private:
    std::string m_text;
};

}  // namespace Engine
