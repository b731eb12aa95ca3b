// The host's mode menus: menus registered from menu files, shown, and
// processed with the user's picks.
//
// Menu and button names are the add-in's narrow bytes (EUC-JP) and match byte
// for byte; a pick event's button (UTF-8) is converted before it is looked up,
// and one with a character that has no EUC-JP form names no button.
// Processing is nested: a button action may show and process another menu,
// and ProMenuDelete closes the innermost menu being processed.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "protk.h"

namespace host {

class Session;

struct MenuButton {
    std::string name;
    ProMenubuttonAction action = nullptr;   // none: a pick does nothing
    ProAppData app_data = nullptr;
    int app_int = 0;
    bool on = true;
};

// A registered menu. Its buttons are fixed when it is made (registering the
// file again makes a new menu) and found by name in constant time, so that a
// menu of many buttons registers, binds and takes picks in time that grows as
// its file does.
class ModeMenu {
public:
    // The menu of a menu file's buttons (the title first): each name once, at
    // its first place, every button on and unbound.
    ModeMenu(std::string name, const std::vector<std::string> &button_names);

    std::string name;
    int id = 0;
    bool shown = false;

    // The buttons, the title first, in file order.
    const std::vector<MenuButton> &buttons() const { return buttons_; }
    const MenuButton *button(const std::string &name) const;
    MenuButton *button(const std::string &name);
    void switch_all(bool on);

private:
    std::vector<MenuButton> buttons_;
    std::unordered_map<std::string, std::size_t> places_;   // a button's name: its index
};

class ModeMenus {
public:
    explicit ModeMenus(Session &session) : session_(session) {}

    // Reads menus_dir/file (file converted from EUC-JP to a UTF-8 path) and
    // registers the menu under its name, with the next id (from 1).
    // PRO_TK_E_NOT_FOUND: the file is missing, unreadable or malformed (a NUL
    // byte), or its first line is not the menu's name; *id is then not
    // written, and a line in the session's output says why ("host: menu file
    // not found: PATH", "host: menu file PATH is malformed: line N: what",
    // "host: menu file PATH does not hold menu NAME"). Registering again
    // starts fresh (no bindings, every button on, not shown) and keeps the id.
    ProError register_file(const std::string &menus_dir, const std::string &menu,
                           const std::string &file, int *id);

    // Binds an action to a button. PRO_TK_E_NOT_FOUND: no such menu or button.
    ProError set_action(const std::string &menu, const std::string &button,
                        ProMenubuttonAction action, ProAppData app_data, int app_int);

    // Shows a registered menu with every button on; *id is its id.
    ProError create(const std::string &menu, int *id);

    // Switches a button of a shown menu on or off. PRO_TK_E_NOT_FOUND: no such
    // menu or button; PRO_TK_BAD_CONTEXT: the menu is not shown.
    ProError switch_button(const std::string &menu, const std::string &button, bool on);

    // Processes a shown menu ("" for the one shown last): prints it, then takes
    // pick events and runs the picked buttons' actions until one closes the
    // menu. Answers 0 when the menu was closed, writing *value only for a
    // close with status; PRO_TK_USER_ABORT without writing *value when the
    // session stops (an error of the session, or "quit"). PRO_TK_E_NOT_FOUND:
    // no such menu; PRO_TK_BAD_CONTEXT: the menu is not shown, or "" with no
    // menu shown; PRO_TK_BAD_INPUTS: no value output.
    ProError process(const std::string &menu, int *value);

    // Closes the innermost menu being processed, with or without a status for
    // its processing to hand back. PRO_TK_BAD_CONTEXT: no menu is processed.
    ProError close(std::optional<int> status);

    const ModeMenu *menu(const std::string &name) const;
    // Menus being processed, outermost first.
    std::vector<std::string> processing() const;
    // The menu lines printed so far ("menu NAME: a | b (off)"), UTF-8, while
    // they are kept (from the start; switching it off empties them).
    const std::vector<std::string> &printed() const { return printed_; }
    void keep_printed(bool on) {
        keep_printed_ = on;
        if (!on) printed_ = {};
    }

    // "menu NAME: " and the buttons joined with " | ", each switched-off one
    // followed by " (off)", in UTF-8 as the host prints the add-in's text
    // (shown_from_euc: a control character shows as U+FFFD).
    static std::string listing(const ModeMenu &menu);

private:
    struct Frame {
        std::string menu;
        bool closed = false;
        std::optional<int> status;
    };

    ModeMenu *find(const std::string &name);

    Session &session_;
    std::vector<ModeMenu> menus_;
    std::vector<std::string> shown_order_;   // shown menus, the last shown last
    std::vector<Frame> frames_;
    std::vector<std::string> printed_;
    bool keep_printed_ = true;
    int next_id_ = 1;
};

}  // namespace host
