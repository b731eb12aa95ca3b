/*
 * Registers mode menus from menu files, keeps their buttons and bound actions, and runs a nested
 * pick loop for a shown menu. register_file comes first: set_action, create, switch_button and
 * process all look up a registered menu by name. create marks a menu shown and appends it to
 * shown_order_, which process uses for "" and clears again when processing ends. Each process call
 * pushes a Frame and close marks the innermost one, so an action that processes another menu ends
 * that inner loop before the outer one resumes. The shared Session supplies events and stop state
 * and takes all output.
 */
#include "menus.h"

#include <algorithm>
#include <utility>

#include "encoding.h"
#include "report.h"
#include "session.h"
#include "textfiles.h"

namespace host {

ModeMenu::ModeMenu(std::string menu_name, const std::vector<std::string> &button_names)
    : name(std::move(menu_name)) {
    buttons_.reserve(button_names.size());
    // emplace fails for a repeated name, so only its first place is kept, and the index stored
    // equals buttons_.size() just before the push. Example: T, a, b, a gives buttons T, a, b at
    // places 0, 1 and 2.
    for (const std::string &b : button_names)
        if (places_.emplace(b, buttons_.size()).second) buttons_.push_back({b});
}

const MenuButton *ModeMenu::button(const std::string &button_name) const {
    auto it = places_.find(button_name);
    // The pointer is into buttons_ and lasts only until the menu is replaced by a later
    // register_file.
    return it == places_.end() ? nullptr : &buttons_[it->second];
}

MenuButton *ModeMenu::button(const std::string &button_name) {
    return const_cast<MenuButton *>(static_cast<const ModeMenu *>(this)->button(button_name));
}

void ModeMenu::switch_all(bool on) {
    for (MenuButton &b : buttons_) b.on = on;
}

const ModeMenu *ModeMenus::menu(const std::string &name) const {
    for (const ModeMenu &m : menus_)
        if (m.name == name) return &m;
    return nullptr;
}

ModeMenu *ModeMenus::find(const std::string &name) {
    return const_cast<ModeMenu *>(static_cast<const ModeMenus *>(this)->menu(name));
}

ProError ModeMenus::register_file(const std::string &menus_dir, const std::string &menu,
                                  const std::string &file, int *id) {
    if (menu.empty() || file.empty() || !id) return PRO_TK_BAD_INPUTS;
    // The host says in its output why a menu cannot be registered, so that a
    // session without the menu tells the user at once.
    const std::string path = menus_dir + "/" + utf8_from_euc(file);
    ReadFailure failure;
    std::optional<std::string> text = read_file(path, &failure);
    if (!text) {
        session_.print(unreadable_text_file("menu", path, failure));
        return PRO_TK_E_NOT_FOUND;
    }
    std::string why;
    std::optional<MenuFile> parsed = parse_menu_file(*text, &why);
    // A malformed file is recognised by a non-empty reason and is tested first. A parse that gives
    // no menu and no reason falls through to the next check.
    if (!why.empty()) {
        session_.print("host: menu file " + escape_bytes(path) + " is malformed: " +
                       shown_input(why));
        return PRO_TK_E_NOT_FOUND;
    }
    if (!parsed || parsed->name != menu) {
        session_.print("host: menu file " + escape_bytes(path) + " does not hold menu " +
                       shown_input(utf8_from_euc(menu)));
        return PRO_TK_E_NOT_FOUND;
    }

    // The new menu has every button on, no bindings and shown false.
    ModeMenu fresh(menu, parsed->buttons);
    // Replacing in place keeps the old id and the menu's place in menus_.
    if (ModeMenu *old = find(menu)) {
        fresh.id = old->id;
        *old = std::move(fresh);
    } else {
        fresh.id = next_id_++;
        menus_.push_back(std::move(fresh));
    }
    // A menu registered again is no longer shown, so it leaves shown_order_.
    shown_order_.erase(std::remove(shown_order_.begin(), shown_order_.end(), menu),
                       shown_order_.end());
    *id = find(menu)->id;
    return PRO_TK_NO_ERROR;
}

ProError ModeMenus::set_action(const std::string &menu, const std::string &button,
                               ProMenubuttonAction action, ProAppData app_data, int app_int) {
    ModeMenu *m = find(menu);
    MenuButton *b = m ? m->button(button) : nullptr;
    if (!b) return PRO_TK_E_NOT_FOUND;
    b->action = action;
    b->app_data = app_data;
    b->app_int = app_int;
    return PRO_TK_NO_ERROR;
}

ProError ModeMenus::create(const std::string &menu, int *id) {
    if (!id) return PRO_TK_BAD_INPUTS;
    ModeMenu *m = find(menu);
    if (!m) return PRO_TK_E_NOT_FOUND;
    // Every button is switched back on, including ones switch_button turned off. The menu moves to
    // the end of shown_order_, so a later process("") takes it.
    m->switch_all(true);
    m->shown = true;
    shown_order_.erase(std::remove(shown_order_.begin(), shown_order_.end(), menu),
                       shown_order_.end());
    shown_order_.push_back(menu);
    *id = m->id;
    return PRO_TK_NO_ERROR;
}

ProError ModeMenus::switch_button(const std::string &menu, const std::string &button, bool on) {
    ModeMenu *m = find(menu);
    MenuButton *b = m ? m->button(button) : nullptr;
    if (!b) return PRO_TK_E_NOT_FOUND;
    // Existence is checked first, so an unknown button gives PRO_TK_E_NOT_FOUND even on a menu
    // that is not shown.
    if (!m->shown) return PRO_TK_BAD_CONTEXT;
    b->on = on;
    return PRO_TK_NO_ERROR;
}

std::string ModeMenus::listing(const ModeMenu &menu) {
    std::string line = "menu " + shown_from_euc(menu.name) + ": ";
    const std::vector<MenuButton> &buttons = menu.buttons();
    for (std::size_t i = 0; i < buttons.size(); i++) {
        // Example: "menu M: T | a (off) | b".
        if (i) line += " | ";
        line += shown_from_euc(buttons[i].name);
        if (!buttons[i].on) line += " (off)";
    }
    return line;
}

ProError ModeMenus::process(const std::string &menu, int *value) {
    if (!value) return PRO_TK_BAD_INPUTS;
    std::string name = menu;
    if (name.empty()) {
        if (shown_order_.empty()) return PRO_TK_BAD_CONTEXT;
        // "" means the menu shown most recently that is still shown.
        name = shown_order_.back();
    }
    const ModeMenu *shown = this->menu(name);
    if (!shown) return PRO_TK_E_NOT_FOUND;
    if (!shown->shown) return PRO_TK_BAD_CONTEXT;
    // A stopping session aborts before anything is printed or waited for.
    if (session_.stopping()) return PRO_TK_USER_ABORT;

    std::string line = listing(*shown);
    if (keep_printed_) printed_.push_back(line);
    session_.print(line);

    const std::string shown_name = utf8_from_euc(name);
    const std::string waiting_for = "a pick in menu " + shown_name;
    frames_.push_back(Frame{name, false, std::nullopt});
    // An index, not a reference, is kept: a nested process pushes onto frames_, which can
    // reallocate it.
    const std::size_t frame = frames_.size() - 1;   // frames_ may grow while an action runs
    // The loop also ends when wait gives no event, the event is not a pick, the button is unknown
    // or switched off, or the session stops.
    while (!frames_[frame].closed) {
        std::optional<Event> event = session_.wait(waiting_for);
        if (!event) break;
        if (event->kind != EventKind::pick) {
            session_.misfit(*event, waiting_for);
            break;
        }
        // Looked up afresh at each pick: an action may register menus anew.
        // A typed name with a character that has no EUC-JP form names no
        // button, not one named "?" for it.
        ModeMenu *m = find(name);
        const std::optional<std::string> picked = euc_exact_from_utf8(event->text);
        // Looked up by name in the current menu, so a nullopt conversion or a menu that has
        // vanished gives no button.
        MenuButton *b = m && picked ? m->button(*picked) : nullptr;
        if (!b) {
            session_.fail(event->where(), "menu " + shown_name + " has no button '" +
                                              shown_input(event->text) + "'");
            break;
        }
        if (!b->on) {
            session_.fail(event->where(), "button '" + shown_input(event->text) + "' of menu " +
                                              shown_name + " is switched off");
            break;
        }
        if (b->action) {
            // Copies: the action may re-register the menu, which rewrites its buttons.
            ProMenubuttonAction action = b->action;
            ProAppData data = b->app_data;
            int app_int = b->app_int;
            action(data, app_int);
        }
        if (session_.stopping()) break;
    }
    // Copied before resize drops this frame.
    Frame done = frames_[frame];
    frames_.resize(frame);
    // Looked up again because the menu may have been registered anew meanwhile. It is marked not
    // shown however the loop ended.
    if (ModeMenu *m = find(name)) m->shown = false;
    shown_order_.erase(std::remove(shown_order_.begin(), shown_order_.end(), name),
                       shown_order_.end());

    if (session_.stopping()) return PRO_TK_USER_ABORT;
    // Only a close with a status writes *value. A loop that ended any other way, with the session
    // not stopping, still returns PRO_TK_NO_ERROR and leaves *value unwritten.
    if (done.status) *value = *done.status;
    return PRO_TK_NO_ERROR;
}

ProError ModeMenus::close(std::optional<int> status) {
    if (frames_.empty()) return PRO_TK_BAD_CONTEXT;
    // Only the innermost frame is marked, and its loop sees this after the current action returns.
    frames_.back().closed = true;
    frames_.back().status = status;
    return PRO_TK_NO_ERROR;
}

std::vector<std::string> ModeMenus::processing() const {
    std::vector<std::string> names;
    for (const Frame &f : frames_) names.push_back(f.menu);
    return names;
}

}  // namespace host
