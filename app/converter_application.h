#pragma once
// The application object: starts the converter dialog and ends with it.

#include <QApplication>

namespace Rozideve {

class ZEdevuvIri : public QApplication {
public:
    ZEdevuvIri(int& argc, char** argv);

    // Shows the dialog modally. Returns false: the program ends once the
    // dialog has closed, with no event loop of its own after it.
    bool InitInstance();
};

}  // namespace Rozideve
