// Qt's styles' images are left out of the web build's link (window/CMakeLists.txt): the standard
// icons of dialogs, file views and title bars, which the page never shows. QApplication still
// registers them at its start, and here finds nothing to register.
int qInitResources_qstyle();

int qInitResources_qstyle()
{
    return 1;
}
