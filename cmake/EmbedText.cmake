# Writes a C++ source that defines FUNCTION (a qualified name returning std::string_view) as the bytes of
# INPUT, so a file the program needs at run time travels inside the binary.
#
#   cmake -DINPUT=scenes/default.json -DOUTPUT=DefaultScene.cpp -DHEADER=Platform/Sim/SimScene.h
#         -DNAMESPACE=norvale::sim -DFUNCTION=SimScene::defaultSceneText -P EmbedText.cmake
#
# The bytes are written as numbers rather than a raw string literal, so no text in the file can end the
# literal early.

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" length)
set(bytes "")
# Sixteen bytes a line.
foreach(start RANGE 0 ${length} 32)
  string(SUBSTRING "${hex}" ${start} 32 line)
  if(line STREQUAL "")
    break()
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " line "${line}")
  string(APPEND bytes "    ${line}\n")
endforeach()
file(WRITE "${OUTPUT}.new"
  "// Made by cmake/EmbedText.cmake from ${INPUT}; edit that file instead.\n"
  "#include \"${HEADER}\"\n\n"
  "namespace ${NAMESPACE} {\n\n"
  "namespace {\n\n"
  "constexpr unsigned char embedded[] = {\n${bytes}    0};\n\n"
  "}  // namespace\n\n"
  "std::string_view ${FUNCTION}() {\n    return {reinterpret_cast<const char*>(embedded), sizeof embedded - 1};\n}\n\n"
  "}  // namespace ${NAMESPACE}\n")
# Left untouched when the text is the same, so nothing rebuilds for nothing.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
