#pragma once
// The keyboard's lock keys as the status bars show them: Caps Lock, Num Lock and Scroll Lock as
// the system's keyboard lights tell them, and the Insert state as the Insert key toggles it in
// the program (it starts off).
//
// Test seam: LockKeysSeam points the lights at a folder laid out as the system's
// ("<device>::capslock/brightness" holding 0 or 1) and brings every panel up to date at once.
#include <QLabel>
#include <QString>

namespace qv {

enum class LockKey { CapsLock, NumLock, Insert, ScrollLock };

// On, off, or unknown where the system does not tell (shown as off).
enum class LockState { Off, On, Unknown };
LockState lockKeyState(LockKey key);

// A status bar panel that shows the key's name ("CAPS", "NUM", "INS", "SCRL") while the key is
// on and nothing while it is off, and follows the key by itself.
class LockKeyPanel : public QLabel {
    Q_OBJECT
public:
    explicit LockKeyPanel(LockKey key, QWidget *parent = nullptr);
    ~LockKeyPanel() override;
    LockKey key() const { return m_key; }
    void refresh();

private:
    LockKey m_key;
};

class LockKeysSeam {
public:
    static void setLightsFolder(const QString &folder);   // "" the system's own
    static void refreshPanels();
};

}  // namespace qv
