// A superclassed system edit box: a grey cue text while it is empty and unfocused, where the typed text
// starts, Enter swallowed (handed to an optional callback), Tab, Esc and Enter handed to the parent window's
// keyboard handling, every typed character announced to the parent, and hidden when it loses the focus
// while empty. Its rectangle
// is in the parent's layout units: the box is placed, and its UI font sized, at the parent's display
// scale, again when the parent moves to a monitor of another DPI.
#pragma once

#include "ui/window/WindowImpl.h"

#include <functional>
#include <string>

class CEditEx : public CWindowImplBase {
public:
    // The class name of the superclass of "EDIT".
    static constexpr wchar_t kClassName[] = L"WTL_CEditEx";
    // A grey that reads at a contrast of 4.5:1 on the white of the boxes.
    static constexpr COLORREF kCueColor = 0x737373;
    // The space between the box's edges and its text, in layout units.
    static constexpr int kTextMargin = 3;

    // A child of parent with the traits' style plus extra style bits (ES_... flags).
    HWND Create(HWND parent, const RECT& rect, UINT id, DWORD extraStyle = 0);
    // A child of parent with exactly this window style (one that starts hidden, for example).
    HWND CreateWithStyle(HWND parent, const RECT& rect, UINT id, DWORD style);
    // Gives the box the UI font at its display scale.
    void SetUIFont();

    void SetCueText(const std::wstring& text) { cueText_ = text; }
    const std::wstring& GetCueText() const { return cueText_; }
    void SetAlwaysShowCue(int always) { alwaysShowCue_ = always; }
    void SetEnterCallback(std::function<void()> callback) { onEnter_ = std::move(callback); }

protected:
    CWndClassInfo& GetWndClassInfo() override;
    bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    bool ShouldPaintCue() const;
    void PaintCue();
    // Places the box and sizes its UI font for the parent's current scale.
    void ApplyScale();

    RECT unitsRect_ = {};
    bool uiFont_ = false;
    std::wstring cueText_;
    int alwaysShowCue_ = 0;
    std::function<void()> onEnter_;
};
