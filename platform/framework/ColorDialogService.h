// The colour dialog, and a scripted stand-in for tests.
#pragma once

#include "platform/core/WinTypes.h"

#include <array>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

class QWidget;

class IColorDialog {
public:
    virtual ~IColorDialog() = default;
    // The chosen colour, or nullopt when the user cancelled.
    virtual std::optional<COLORREF> Choose(COLORREF initial, QWidget* owner) = 0;

    // The sixteen custom colours the dialog keeps between uses.
    std::array<COLORREF, 16>& CustomColors() { return m_custom; }

private:
    std::array<COLORREF, 16> m_custom{RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                      RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                      RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                      RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                      RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                      RGB(255, 255, 255)};
};

class ScriptedColorDialog : public IColorDialog {
public:
    ScriptedColorDialog& Answer(std::optional<COLORREF> colour);
    std::optional<COLORREF> Choose(COLORREF initial, QWidget* owner) override;
    std::vector<COLORREF> Requests() const; // the initial colours asked with

private:
    mutable std::mutex m_lock;
    std::deque<std::optional<COLORREF>> m_script;
    std::vector<COLORREF> m_requests;
};
