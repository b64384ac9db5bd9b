// How a page finds the object it edits, and what its family's buttons do.
// Each page family has one policy: the overlay pages hold the chart they were
// loaded with, the drawing-tool pages look their tool up anew for every
// operation, and so on. A policy hands out a Target for one operation.
#pragma once

#include "prefs/Fields.h"
#include "prefs/PageTable.h"

#include <functional>
#include <memory>
#include <optional>

namespace prefs {

// The operation a target is found for: a load of the page, a control's
// change handler, one of the three default buttons, or Apply To All.
enum class Op { Load, Handler, Button, ApplyAll };

// The object found for one operation; it keeps that object alive while the
// operation runs.
class Target {
public:
    virtual ~Target() = default;
    virtual std::optional<FieldSlot> Slot(const FieldRef& ref) = 0;
    // Drops the computed series (or overlay) with clearing.
    virtual void Drop(int id) = 0;
    virtual void Redraw(Redraw how) = 0;
    // Tells the book that a setting it keeps has changed, so that it offers
    // to save it.
    virtual void MarkModified() {}
    // Whether the book keeps the setting, so that a change of it is one to
    // mark: the key's row says so (KeyInBook); a target that resolves keys of
    // its own says so for those.
    virtual bool InBook(const FieldRef& ref) const { return KeyInBook(ref); }
};

class TargetPolicy {
public:
    using Reload = std::function<void()>;

    virtual ~TargetPolicy() = default;
    // The object of the operation; null when there is none.
    virtual std::unique_ptr<Target> Acquire(Op op) = 0;

    // The host's buttons on a page of this family; reload loads the page anew.
    virtual void LoadFactoryDefaults(const Reload& reload) = 0;
    virtual void LoadMyDefaults(const Reload& reload) = 0;
    virtual void SaveAsMyDefaults() = 0;
    virtual void ApplyToAll() = 0;
};

} // namespace prefs
