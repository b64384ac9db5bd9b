// The page engine: a settings page built from its table (PageSpec) and run by
// one interpreter. It creates the controls (each named "ctl_<id>"), writes
// them from the target's settings on a load, and on a user's change reads the
// control, applies the rule, stores, drops what the change makes stale and
// repaints. A load never stores: the loading flag makes every handler return
// at once while the controls are written.
#pragma once

#include "controls/CScrollDialog.h"
#include "prefs/HostedPage.h"
#include "prefs/PageTable.h"
#include "prefs/TargetPolicy.h"

#include <QSize>
#include <QString>

#include <map>
#include <memory>
#include <set>
#include <string>

class QBoxLayout;
class QComboBox;
class QLineEdit;

namespace prefs {

// Enables or disables controls from one setting: enabled when the setting
// (masked by mask when mask is not 0) is not 0, or is 0 with invert. Runs after
// every load and after a change of one of the `after` controls.
struct EnableRule {
    std::vector<int> targets;
    FieldRef field;
    std::uint32_t mask = 0;
    bool invert = false;
    std::vector<int> after;
};

class TablePage : public CScrollDialog, public HostedPage {
public:
    TablePage(PageSpec spec, std::unique_ptr<TargetPolicy> policy, QWidget* parent = nullptr);
    ~TablePage() override;

    const PageSpec& Spec() const { return m_spec; }
    TargetPolicy& Policy() { return *m_policy; }
    void AddEnableRule(EnableRule rule) { m_enableRules.push_back(std::move(rule)); }

    // HostedPage
    bool Create(int templateId, QWidget* parent) override;
    QWidget* Window() override { return m_created ? this : nullptr; }
    void LoadSettings(int arg) override;
    void LoadFactoryDefaults() override;
    void LoadMyDefaults() override;
    void SaveAsMyDefaults() override;
    void ApplyToAll() override;

    // Fills every control from the target of a load.
    void LoadSettings();
    bool IsLoading() const { return m_loading; }
    // The column of rows the controls are laid out in.
    QBoxLayout* Column() const { return m_column; }

    // The control with the dialog id; null when the page has none.
    QWidget* Control(int id) const;
    template <class W>
    W* Ctl(int id) const { return qobject_cast<W*>(Control(id)); }

    void OnSize(int type, int width, int height) override;

protected:
    // A key typed into a number edit: the change it makes is the user's
    // typing (see StoreControl).
    bool eventFilter(QObject* watched, QEvent* event) override;
    // On a page of fixed design, the design size taken again from its rows
    // after page code has added or hidden controls; before the page records
    // its initial size (OnInitDialog).
    void FitDesign();
    // Page code where the table cannot say it.
    virtual void AfterLoad(Target&) {}
    virtual void AfterStore(int /*id*/, Target&) {}
    // Stores a control marked custom; false ends the change without a drop
    // or a redraw.
    virtual bool StoreCustom(const ControlSpec&, Target&) { return false; }
    // The refusal of a number outside its setting's bounds, or of a price
    // (Rule::Price) of 0 or less: the edit shows again the text it had
    // before the change, and the beep sounds.
    void Refuse(int id);
    // The edit's text becomes the one a later refusal shows again.
    void Accept(int id);
    // Whether a number lies within the bounds the row of the field declares
    // (any number for a field without bounds).
    static bool WithinBounds(const FieldRef& field, double value);
    // Whether the edit's rule refuses a number.
    static bool RuleRefuses(Rule rule, double value);

private:
    void BuildControls();
    QWidget* MakeControl(const ControlSpec& spec);
    QWidget* PictureButton(const ControlSpec& spec, QWidget* made);
    // On a page of fixed design, a list box as wide as `characters` of its
    // text (with its own pictures), not as its longest item.
    void FitDesignWidth(QComboBox* box, int characters) const;
    // On a page of fixed design, a number edit as wide as `digits` digits.
    void FitNumberWidth(QLineEdit* edit, int digits) const;
    void Bind(const ControlSpec& spec, QWidget* widget);
    void OnChange(const ControlSpec& spec);
    void WriteControl(const ControlSpec& spec, const FieldSlot& slot);
    // Stores the control's value; false when a rule refused it. While the
    // user types, a number too small for its rule or bounds that more keys
    // can still make right is left in the edit unstored, and the rule
    // applies when the user finishes the edit (OnEditFinished).
    bool StoreControl(const ControlSpec& spec, const FieldSlot& slot);
    bool HoldWhileTyping(const ControlSpec& spec, const std::string& text, bool tooSmall);
    void OnEditFinished(const ControlSpec& spec);
    // The user finishes typing into an editable list's field (Enter, or the
    // focus leaving it): a text that names an item has chosen that item (the
    // list's own matching, letter case aside); any other text is refused,
    // the field showing the chosen item again, with the beep.
    void OnListEditFinished(int id);
    void SyncRadios(const ControlSpec& changed, Target& target);
    void ApplyEnableRules(Target& target, int afterId);
    std::vector<const ControlSpec*> LoadOrder() const;

    PageSpec m_spec;
    std::unique_ptr<TargetPolicy> m_policy;
    std::map<int, QWidget*> m_controls;
    std::vector<EnableRule> m_enableRules;
    bool m_loading = false;
    bool m_created = false;
    QWidget* m_body = nullptr;  // holds the rows of a page of fixed design
    QBoxLayout* m_column = nullptr;
    QSize m_design;
    // The text each edit showed after the last load or accepted change.
    std::map<int, QString> m_accepted;
    // Set while a key typed into a number edit is handled.
    bool m_typing = false;
    // Number edits whose typed text waits for the user to finish it.
    std::set<int> m_unfinished;
    void RememberTexts();
};

} // namespace prefs
