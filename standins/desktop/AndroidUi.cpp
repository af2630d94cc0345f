#include "desktop/AndroidUi.h"

#include "engine/Exception.h"

#include <cstdio>

namespace Desktop {

namespace {

constexpr guint SHORT_TOAST_MS = 2000;  // Toast.LENGTH_SHORT
constexpr guint LONG_TOAST_MS = 3500;   // Toast.LENGTH_LONG

}  // namespace

AndroidUi::AndroidUi(GtkWindow* parent, GtkOverlay* overlay) : m_parent(parent), m_overlay(overlay) {}

void AndroidUi::ShowToast(const std::string& text, int duration) {
    std::printf("[android] toast: %s\n", text.c_str());
    std::fflush(stdout);
    GtkWidget* label = gtk_label_new(text.c_str());
    gtk_widget_set_halign(label, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(label, GTK_ALIGN_END);
    gtk_widget_set_margin_bottom(label, 64);
    GtkStyleContext* style = gtk_widget_get_style_context(label);
    const Platform::GLibPtr<GtkCssProvider> css(gtk_css_provider_new());
    gtk_css_provider_load_from_data(
        css.get(), "label { background: rgba(40,40,40,0.85); color: white; padding: 10px 18px; border-radius: 18px; }",
        -1, nullptr);
    gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(css.get()), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    gtk_overlay_add_overlay(m_overlay, label);
    gtk_widget_show(label);

    auto toast = std::make_unique<Toast>(Toast{this, label, {}});
    toast->timer.Reset(g_timeout_add(
        duration == 1 ? LONG_TOAST_MS : SHORT_TOAST_MS,
        [](gpointer raw) -> gboolean {
            auto* ended = static_cast<Toast*>(raw);
            gtk_widget_destroy(ended->label);
            ended->timer.Forget();
            std::erase_if(ended->owner->m_toasts, [&](const auto& toast) { return toast.get() == ended; });
            return G_SOURCE_REMOVE;
        },
        toast.get()));
    m_toasts.push_back(std::move(toast));
}

void AndroidUi::ShowDialog(Platform::Java::GlobalRef dialog) {
    auto shown = std::make_unique<Shown>();
    shown->owner = this;
    shown->texts = JavaHost::ReadDialog(dialog);
    shown->dialog = std::move(dialog);
    const auto& texts = shown->texts;
    std::printf("[android] dialog: title=%s message=%s button=%s cancelable=%s\n", texts.title.c_str(),
                texts.message.c_str(), texts.button.c_str(), texts.cancelable ? "true" : "false");
    std::fflush(stdout);

    GtkWidget* window = gtk_dialog_new();
    shown->window.reset(window);
    gtk_window_set_title(GTK_WINDOW(window), texts.title.c_str());
    gtk_window_set_transient_for(GTK_WINDOW(window), m_parent);
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    gtk_window_set_default_size(GTK_WINDOW(window), 360, -1);
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(window));
    GtkWidget* message = gtk_label_new(texts.message.c_str());
    gtk_label_set_line_wrap(GTK_LABEL(message), TRUE);
    gtk_widget_set_margin_top(message, 16);
    gtk_widget_set_margin_bottom(message, 16);
    gtk_widget_set_margin_start(message, 16);
    gtk_widget_set_margin_end(message, 16);
    gtk_container_add(GTK_CONTAINER(content), message);
    if (!texts.button.empty()) {
        gtk_dialog_add_button(GTK_DIALOG(window), texts.button.c_str(), GTK_RESPONSE_OK);
    }
    Shown* raw = shown.get();
    g_signal_connect(
        window, "response", G_CALLBACK(+[](GtkDialog*, gint response, gpointer data) {
            if (response == GTK_RESPONSE_OK) {
                Engine::RunGuarded([&] { JavaHost::PressPositiveButton(static_cast<Shown*>(data)->dialog); });
            }
        }),
        raw);
    // Escape and the window's close button are the back key: the Java dialog decides.
    g_signal_connect(window, "close", G_CALLBACK(+[](GtkDialog* self, gpointer data) {
                         g_signal_stop_emission_by_name(self, "close");
                         Engine::RunGuarded([&] { JavaHost::PressBack(static_cast<Shown*>(data)->dialog); });
                     }),
                     raw);
    g_signal_connect(window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                         Engine::RunGuarded([&] { JavaHost::PressBack(static_cast<Shown*>(data)->dialog); });
                         return TRUE;
                     }),
                     raw);
    gtk_widget_show_all(window);
    m_dialogs.push_back(std::move(shown));
}

void AndroidUi::DismissDialog(const Platform::Java::GlobalRef& dialog) {
    for (auto it = m_dialogs.begin(); it != m_dialogs.end(); ++it) {
        if (JavaHost::SameObject((*it)->dialog, dialog)) {
            std::printf("[android] dialog dismissed: %s\n", (*it)->texts.title.c_str());
            std::fflush(stdout);
            m_dialogs.erase(it);
            return;
        }
    }
}

bool AndroidUi::PressBackOnDialog() {
    if (m_dialogs.empty()) {
        return false;
    }
    JavaHost::PressBack(m_dialogs.back()->dialog);
    return true;
}

bool AndroidUi::PressDialogButton() {
    if (m_dialogs.empty()) {
        return false;
    }
    JavaHost::PressPositiveButton(m_dialogs.back()->dialog);
    return true;
}

std::optional<JavaHost::DialogTexts> AndroidUi::TopDialog() const {
    if (m_dialogs.empty()) {
        return std::nullopt;
    }
    return m_dialogs.back()->texts;
}

}  // namespace Desktop
