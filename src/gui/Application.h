#pragma once

#include <QApplication>

namespace nw::gui {

// The desktop program's application object. A package can hold more than the machine can take
// in; running out of memory while handling an event is told to the user instead of ending the
// program (and the unsaved work with it). The reading paths refuse what they cannot hold on
// their own; this is the last resort.
class Application : public QApplication
{
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace nw::gui
