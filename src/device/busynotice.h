// The "Data is being sent..." notice of a Set, built the first time it is needed: a message
// box costs an icon lookup that start-up need not pay.
#pragma once

#include <QMessageBox>

#include <memory>

class BusyNotice
{
public:
    QMessageBox *get();
    QMessageBox *operator->() { return get(); }
    // Hides it and empties its progress bar; nothing to do when it was never built.
    void reset();
    bool isBuilt() const { return m_box != nullptr; }

private:
    std::unique_ptr<QMessageBox> m_box;
};
