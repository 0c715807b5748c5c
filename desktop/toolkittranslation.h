// Qt's own strings (the text boxes' context menu, for one) in the program's language.
#pragma once

class QCoreApplication;

void installToolkitTranslation(QCoreApplication &app);
