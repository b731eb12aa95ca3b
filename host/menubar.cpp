/*
 * Keeps the host's menu bar as an ordered list of menus, each holding an ordered list of push
 * buttons, beside a flat list of commands that the buttons point to by id. add_command hands out
 * the ids, add_push_button accepts a button only when its command id is already registered, and
 * press finds a button by name, looks up its command and runs the action when the access function
 * allows it. New menus and buttons are placed by one shared helper, before or after a named
 * neighbour. Names compare as raw bytes, and a typed name is converted from UTF-8 before any
 * match.
 */
#include "menubar.h"

#include <algorithm>

#include "encoding.h"
#include "report.h"

namespace host {

namespace {

constexpr const char *kBuiltInMenus[] = {
    "File", "Edit", "View", "Insert", "Analysis", "Info", "Applications", "Tools", "Window", "Help",
};

// Where a new entry goes among entries with names: before or after the
// neighbour's position; nullopt when there is no such neighbour.
template <class Entry>
std::optional<std::size_t> insert_position(const std::vector<Entry> &entries,
                                           const std::string &neighbor, int add_after) {
    // An empty neighbour means an end of the list: add_after 1 gives entries.size() (append) and 0
    // gives index 0. add_menu rejects an empty neighbour before calling, so only push buttons
    // reach this case.
    if (neighbor.empty()) return add_after ? entries.size() : 0;
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const Entry &e) { return e.name == neighbor; });
    if (it == entries.end()) return std::nullopt;
    // Example: a neighbour at index 2 gives 2 for before and 3 for after.
    return std::size_t(it - entries.begin()) + (add_after ? 1 : 0);
}

}  // namespace

MenuBar::MenuBar() {
    // The array's order is the bar's starting order, and each built-in menu uses its name as its
    // label.
    for (const char *name : kBuiltInMenus) menus_.push_back({name, name, {}});
}

ProError MenuBar::add_menu(const std::string &name, const std::string &label,
                           const std::string &neighbor, int add_after) {
    // These input checks come before the name lookup, so a bad add_after gives PRO_TK_BAD_INPUTS
    // even when the name is also taken.
    if (name.empty() || (add_after != 0 && add_after != 1)) return PRO_TK_BAD_INPUTS;
    if (find_menu(name)) return PRO_TK_E_FOUND;
    if (neighbor.empty()) return PRO_TK_E_NOT_FOUND;   // a menu goes beside another
    std::optional<std::size_t> at = insert_position(menus_, neighbor, add_after);
    if (!at) return PRO_TK_E_NOT_FOUND;
    menus_.insert(menus_.begin() + std::ptrdiff_t(*at), MenubarMenu{name, label, {}});
    return PRO_TK_NO_ERROR;
}

ProError MenuBar::add_command(const char *name, uiCmdCmdActFn action, int priority,
                              uiCmdAccessFn access, uiCmdCmdId *id) {
    if (!name || !*name || !action || !access || !id) return PRO_TK_BAD_INPUTS;
    if (command(std::string(name))) return PRO_TK_E_FOUND;
    // The id is the command count plus one, so the first id is 1. Nothing here removes a command,
    // so ids stay unique and follow registration order.
    uiCmdCmdId new_id = uiCmdCmdId(commands_.size()) + 1;
    commands_.push_back({name, action, priority, access, new_id});
    *id = new_id;
    return PRO_TK_NO_ERROR;
}

ProError MenuBar::add_push_button(const std::string &parent, PushButton button,
                                  const std::string &neighbor, int add_after) {
    if (button.name.empty() || (add_after != 0 && add_after != 1)) return PRO_TK_BAD_INPUTS;
    MenubarMenu *menu = find_menu(parent);
    // An unknown menu and an unknown command id give the same status.
    if (!menu || !command(button.command)) return PRO_TK_E_NOT_FOUND;
    for (const PushButton &b : menu->buttons)
        if (b.name == button.name) return PRO_TK_E_FOUND;
    std::optional<std::size_t> at = insert_position(menu->buttons, neighbor, add_after);
    if (!at) return PRO_TK_E_NOT_FOUND;
    menu->buttons.insert(menu->buttons.begin() + std::ptrdiff_t(*at), std::move(button));
    return PRO_TK_NO_ERROR;
}

std::optional<std::string> MenuBar::press(const std::string &typed) {
    // The typed name as the add-in's bytes, when each of its characters has
    // an EUC-JP form: a name with one that has none names no button, not
    // one named "?" for it.
    const std::optional<std::string> name = euc_exact_from_utf8(typed);
    const PushButton *button = nullptr;
    for (const MenubarMenu &m : menus_)
        for (const PushButton &b : m.buttons)
            if (!button && name && b.name == *name) button = &b;
    // The message quotes what the user typed, not its EUC-JP form.
    const std::string quoted = "'" + shown_input(typed) + "'";
    if (!button) return "no push button " + quoted + " on the menu bar";
    const Command *cmd = command(button->command);
    if (!cmd) return "push button " + quoted + " has no command";
    // Copies: the action may add menus and buttons, which moves them.
    uiCmdCmdActFn action = cmd->action;
    uiCmdCmdId id = cmd->id;
    // The access function is asked with mode 0, and any state other than ACCESS_AVAILABLE refuses
    // the press.
    uiCmdAccessState state = cmd->access(0);
    if (state != ACCESS_AVAILABLE)
        return "push button " + quoted + " is not available (access state " +
               std::to_string(state) + ")";
    // The action may invalidate cmd and button, so only the copies taken above are used from here.
    action(id, nullptr, nullptr);
    return std::nullopt;
}

const MenubarMenu *MenuBar::menu(const std::string &name) const {
    for (const MenubarMenu &m : menus_)
        if (m.name == name) return &m;
    return nullptr;
}

MenubarMenu *MenuBar::find_menu(const std::string &name) {
    // Reuses the const lookup. Casting the const away is sound because this object is itself
    // non-const here.
    return const_cast<MenubarMenu *>(static_cast<const MenuBar *>(this)->menu(name));
}

const Command *MenuBar::command(uiCmdCmdId id) const {
    for (const Command &c : commands_)
        if (c.id == id) return &c;
    return nullptr;
}

const Command *MenuBar::command(const std::string &name) const {
    for (const Command &c : commands_)
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace host
