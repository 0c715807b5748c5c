# Writes a C++ source that holds a text file's bytes, UTF-8 as the file has them, under a name:
#   cmake -DINPUT=FILE -DOUTPUT=SOURCE.cpp -DNAME=NAME -P embedtext.cmake
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)"
       "\\1\n    " bytes "${bytes}")
get_filename_component(name ${INPUT} NAME)
file(WRITE ${OUTPUT} "// Made at build time from ${name}: its UTF-8 bytes.
#include \"builtintexts.h\"

namespace {
constexpr unsigned char bytes[] = {
    ${bytes}
};
} // namespace

const std::string_view ${NAME}(reinterpret_cast<const char *>(bytes), sizeof bytes);
")
