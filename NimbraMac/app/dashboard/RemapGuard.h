#pragma once

namespace nimbra {

// Whether a window the application has hidden must be withdrawn again after another client mapped it. A
// window manager that starts (`cinnamon --replace`, `gnome-shell --replace`) takes over the windows already
// on the screen without holding the server; an unmap that lands meanwhile it may count as one of its own and
// map the window again, decorated and in its window list, while the application holds it hidden. A few
// times in a row at most: a window manager that insists is not fought forever.
class RemapGuard {
public:
    static constexpr int maxWithdrawals = 5;

    // The application showed or hid the window itself: what it wants counts from here.
    void applicationChanged() { m_withdrawals = 0; }
    // Another client mapped the window. Whether to withdraw it, given whether the application holds it shown
    // and whether the server has it mapped still.
    bool withdrawAgain(bool shownByApplication, bool mapped);

private:
    int m_withdrawals = 0;
};

} // namespace nimbra
