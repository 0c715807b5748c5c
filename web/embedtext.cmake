# Writes a C++ source that holds a text file as a UTF-16 string literal under a name. CMake reads
# the file's CR LF line breaks as LF, which is what the page's text boxes hold of them anyway.
#   cmake -DINPUT=FILE -DOUTPUT=SOURCE.cpp -DNAME=NAME -P embedtext.cmake
file(READ ${INPUT} text)
string(REPLACE "\\" "\\\\" text "${text}")
string(REPLACE "\"" "\\\"" text "${text}")
string(REPLACE "\n" "\\n\"\n    u\"" text "${text}")
get_filename_component(name ${INPUT} NAME)
file(WRITE ${OUTPUT} "// Made at build time from ${name}.
#include \"builtintexts.h\"

const std::u16string_view ${NAME} =
    u\"${text}\";
")
