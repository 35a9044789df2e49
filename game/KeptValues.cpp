/*
 * Carries the player's choices between a page's template table and a plain property file.
 * keptValues decides from the template which entries count, and both directions use that list, so
 * nothing else is copied. Taking also updates the check boxes on the page, while giving writes the
 * file only when a value differs. If the plain file cannot be loaded, neither direction does
 * anything.
 */
#include "game/KeptValues.h"

#include "framework/Canvas.h"
#include "framework/PropertyTable.h"
#include "scene/SceneSprite.h"
#include "scene/Sprite.h"

#include <optional>
#include <string>
#include <vector>

namespace quillet {

namespace {

struct KeptValue {
    std::u16string key;
    std::u16string subKey; // empty: the key's whole value
};

// What the page's template keeps: its check-box groups, its persistent check boxes and the course
// chosen.
std::vector<KeptValue> keptValues(Canvas &page) {
    // The tests run in order, so a key yields at most one entry. A check box is found by its key,
    // which is also its node's name.
    std::vector<KeptValue> kept;
    for (const std::u16string &key : page.templateTable.keys()) {
        const std::u16string *value = page.templateTable.getUnresolved(key);
        const auto *box = dynamic_cast<const Sprite *>(page.findNode(key));
        if (value && value->find(u"checkboxGroup") != std::u16string::npos)
            kept.push_back({key, u"selected"});
        else if (box && box->guiType == GuiType::CheckBox && box->persistent)
            kept.push_back({key, u"status"});
        else if (key == u"courseSelected")
            kept.push_back({key, u""});
    }
    return kept;
}

std::optional<std::u16string> read(PropertyTable &table, const KeptValue &value) {
    if (value.subKey.empty()) {
        const std::u16string *whole = table.get(value.key);
        return whole ? std::optional(*whole) : std::nullopt;
    }
    return table.getValue(value.key, value.subKey);
}

// A sub-value is written only under a key the table already has, so no entry is created that holds
// nothing but a status or a selection.
void write(PropertyTable &table, const KeptValue &value, const std::u16string &text) {
    if (value.subKey.empty())
        table.set(value.key, text);
    else if (table.contains(value.key))
        table.setSubValue(value.key, value.subKey, text);
}

} // namespace

void takeKeptValues(Canvas &page, std::u16string_view folder, std::u16string_view plainFile) {
    PropertyTable plain;
    if (!plain.load(folder, plainFile))
        return;
    for (const KeptValue &value : keptValues(page)) {
        const std::optional<std::u16string> text = read(plain, value);
        if (!text)
            continue;
        write(page.templateTable, value, *text);
        if (value.subKey == u"status")
            if (auto *box = dynamic_cast<Sprite *>(page.findNode(value.key)))
                box->status = page.templateTable.getInt(value.key, u"status", 0);
    }
    // A group's choice shows as the status of its boxes.
    for (const KeptValue &value : keptValues(page)) {
        if (value.subKey != u"selected")
            continue;
        // Positions count only this group's boxes, across all scenes in list order. With selected
        // = 2 the third box gets status 1 and the others 0; without a stored choice the first box
        // is chosen. This overrides any status taken in the loop above.
        const int32_t selected = page.templateTable.getInt(value.key, u"selected", 0);
        int32_t position = 0;
        for (const auto &scene : page.sceneList()) {
            auto *sprites = dynamic_cast<SceneSprite *>(scene.get());
            if (sprites == nullptr)
                continue;
            for (const auto &node : sprites->nodeList()) {
                auto *box = dynamic_cast<Sprite *>(node.get());
                if (!box || box->guiType != GuiType::CheckBox || !box->guiString || *box->guiString != value.key)
                    continue;
                box->status = position++ == selected ? 1 : 0;
                page.templateTable.setSubValue(box->name, u"status", box->status ? u"1" : u"0");
            }
        }
    }
}

void giveKeptValues(Canvas &page, std::u16string_view folder, std::u16string_view plainFile) {
    PropertyTable plain;
    if (!plain.load(folder, plainFile))
        return;
    bool changed = false;
    for (const KeptValue &value : keptValues(page)) {
        const std::optional<std::u16string> mine = read(page.templateTable, value);
        // A value absent from the plain file is an empty optional, which differs from any text and
        // so counts as a change.
        if (!mine || read(plain, value) == mine)
            continue;
        write(plain, value, *mine);
        changed = true;
    }
    if (changed)
        plain.save();
}

} // namespace quillet
