// The host's menu bar: its menus, their push buttons and the commands behind
// them.
//
// Names (menus, buttons, commands) are the add-in's narrow bytes (EUC-JP) and
// match byte for byte; a name the user types matches only when it has an
// EUC-JP form (encoding.h); labels are kept as UTF-8 for display.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "protk.h"

namespace host {

struct Command {
    std::string name;
    uiCmdCmdActFn action = nullptr;
    int priority = 0;
    uiCmdAccessFn access = nullptr;
    uiCmdCmdId id = 0;
};

struct PushButton {
    std::string name;
    std::string label;   // UTF-8; empty when the key has no text
    std::string help;    // UTF-8; empty when the key has no text
    uiCmdCmdId command = 0;
};

struct MenubarMenu {
    std::string name;
    std::string label;   // UTF-8; the name for a built-in menu
    std::vector<PushButton> buttons;
};

class MenuBar {
public:
    // The built-in menus: File, Edit, View, Insert, Analysis, Info,
    // Applications, Tools, Window, Help.
    MenuBar();

    // A new menu before (add_after 0) or after (1) the neighbour.
    // PRO_TK_E_NOT_FOUND: no such neighbour; PRO_TK_E_FOUND: the name is taken;
    // PRO_TK_BAD_INPUTS: an empty name or add_after other than 0 and 1.
    ProError add_menu(const std::string &name, const std::string &label,
                      const std::string &neighbor, int add_after);

    // A command with the next id (from 1). PRO_TK_BAD_INPUTS: no name, action,
    // access function or id output; PRO_TK_E_FOUND: the name is taken. *id is
    // written only on success.
    ProError add_command(const char *name, uiCmdCmdActFn action, int priority,
                         uiCmdAccessFn access, uiCmdCmdId *id);

    // A push button in a menu, before or after the neighbour; an empty
    // neighbour puts it first (add_after 0) or last (1). PRO_TK_E_NOT_FOUND:
    // no such menu, neighbour or command; PRO_TK_E_FOUND: the menu has a button
    // of that name; PRO_TK_BAD_INPUTS: an empty name or add_after other than 0
    // and 1.
    ProError add_push_button(const std::string &parent, PushButton button,
                             const std::string &neighbor, int add_after);

    // Presses the first push button of a name the user typed (UTF-8): its
    // EUC-JP form, when every character has one, matched byte for byte. Asks
    // the button's command's access function (mode 0) and runs the action
    // (command id, null, null) only when it answers ACCESS_AVAILABLE. Answers
    // nullopt when the action ran, else why not (UTF-8, naming the button as
    // it was typed).
    std::optional<std::string> press(const std::string &typed);

    const std::vector<MenubarMenu> &menus() const { return menus_; }
    const MenubarMenu *menu(const std::string &name) const;
    const Command *command(uiCmdCmdId id) const;
    const Command *command(const std::string &name) const;

private:
    MenubarMenu *find_menu(const std::string &name);

    std::vector<MenubarMenu> menus_;
    std::vector<Command> commands_;
};

}  // namespace host
