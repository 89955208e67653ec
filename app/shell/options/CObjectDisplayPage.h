// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertyPage.h"

#include <cstdint>
#include <string>
#include <vector>

class CStaticColorControl;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

// What the DXF-object, envelope and surface pages share: one working entry
// per object of a collection, picked in a drop-down list; every control
// change is stored into the picked entry at once; OnOK writes the entries
// back into the collection. The pages add their own renaming, deletion
// and write-back.
class CObjectDisplayPage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    enum Control : int {
        IDC_DENSITY = 1006,
        IDC_SELECT_COLOUR = 1059,
        IDC_SWATCH = 1066,
        IDC_DELETE = 1092,
        IDC_RENAME = 1093,
        IDC_TRANSPARENCY = 1164,
        IDC_OBJECT_LIST = 1165,
        IDC_VISIBLE = 1166,
        IDC_RENDERING = 1169,
        IDC_DXF_SWATCH = 1544,
    };

    // One object as the page edits it; colours have red in the low byte.
    struct Entry {
        std::string name;
        std::int32_t renderMode = 3;
        std::uint32_t colour = 0;
        std::int32_t visible = 1;
        float transparency = 0.0f;
        float density = 0.0f; // envelopes only
    };

    static std::uint32_t Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    static void SplitRgb(std::uint32_t colour, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue);
    // The slider's place for a position: the nearest multiple of 10.
    static int SnapTransparency(int position) { return (position + 5) / 10 * 10; }

    // The entry picked in the list, or null (none picked, or a list entry
    // that has no working entry).
    Entry* Selected();

    void OnInitDialog() override;

    // The handlers of the controls.
    void OnRenderingChange();
    void OnVisibleClicked();
    void OnSelectColour();
    void OnTransparencyMoved(int position);
    virtual void OnSelectionChange() = 0;
    virtual void OnRename() = 0;
    virtual void OnDelete() = 0;

    std::vector<Entry> m_entries;

    QComboBox* m_list = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_delete = nullptr;
    QCheckBox* m_visible = nullptr;
    CStaticColorControl* m_swatch = nullptr;
    QPushButton* m_selectColour = nullptr;
    QComboBox* m_rendering = nullptr;
    QSlider* m_transparency = nullptr;
    // "0 %", "100%", the colour, rendering and transparency labels.
    std::vector<QLabel*> m_labels;

protected:
    // The caption, the dialog's number, the visible check's text, the
    // swatch's number and the label beside the list.
    CObjectDisplayPage(const std::string& caption, int templateNumber, const char* visibleText, int swatchId,
                       const char* listLabel);

    // One working entry per object: name, display and colour bytes.
    template <typename Objects>
    void LoadEntries(const Objects& objects)
    {
        m_entries.clear();
        for (const auto& o : objects) {
            Entry e;
            e.name = o.name;
            e.visible = o.visible;
            e.renderMode = o.renderMode;
            e.colour = Rgb(o.red, o.green, o.blue);
            e.transparency = o.transparency;
            m_entries.push_back(e);
        }
    }
    // The entries written back into the objects at the same positions.
    template <typename Objects>
    void StoreEntries(Objects& objects) const
    {
        for (std::size_t i = 0; i < m_entries.size() && i < objects.size(); ++i) {
            objects[i].name = m_entries[i].name;
            StoreDisplay(m_entries[i], objects[i]);
        }
    }
    // An entry's display written into its object; the name aside.
    template <typename Object>
    static void StoreDisplay(const Entry& e, Object& o)
    {
        o.visible = e.visible;
        o.transparency = e.transparency;
        o.renderMode = e.renderMode;
        SplitRgb(e.colour, o.red, o.green, o.blue);
    }

    // The names of the entries, in order; then the list's extra entries.
    virtual std::vector<std::string> ListNames() const;
    // Room for a page's own controls under the properties.
    virtual void AddOwnControls(QBoxLayout*) {}

    // Refills the list and selects position (none when out of range),
    // without running the selection handler.
    void FillList(int position);
    // Shows the entry's values in the controls (none: the empty state).
    void ShowEntry(const Entry* entry);
    // Enables the buttons and the property controls.
    void EnableProperties(bool enable);
    // The name entry dialog over the picked entry: the new name, empty when
    // cancelled, left empty, unchanged, or one in use (among namesInUse or
    // the list's), which the dialog refuses.
    std::string AskNewName(const std::string& prompt, const std::vector<std::string>& namesInUse);
    // The picked entry renamed through AskNewName, in the list too, and
    // kept picked; false when it kept its name.
    bool RenamePicked(const std::string& prompt, const std::vector<std::string>& namesInUse);
    // Takes the entry at position out of the list and the entries, then
    // selects position 0 (when any entry is left) and runs the selection
    // handler.
    void RemoveEntry(int position);

private:
    const char* m_visibleText;
    int m_swatchId;
    const char* m_listLabel;
};
