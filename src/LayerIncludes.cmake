# Fails when a file of one layer includes a header of a layer above it. The link checks catch
# calls; this catches what needs no symbol (inline functions, inline statics, types only).
#
#     cmake -DSRC=<src folder> -DSTAMP=<file written on success> -P LayerIncludes.cmake
#
# Each folder may include its own headers and those of the folders listed after it (comma-separated).
set(layers
  "platform/io:"
  "platform/gl:platform/io"
  "platform/display:platform/gl,platform/io"
  "platform/webview:platform/display,platform/gl,platform/io"
  "platform/device:platform/webview,platform/display,platform/gl,platform/io"
  "platform/automation:platform/display,platform/gl,platform/io"
  "platform/webengine:platform/webview"
  "core:platform/device,platform/webview,platform/display,platform/gl,platform/io"
  "content:core,platform/device,platform/webview,platform/display,platform/gl,platform/io"
  "ui:content,core,platform/device,platform/webview,platform/display,platform/gl,platform/io"
  "screens:ui,content,core,platform/device,platform/webview,platform/display,platform/gl,platform/io"
)

set(faults "")
foreach(entry ${layers})
  string(FIND "${entry}" ":" colon)
  string(SUBSTRING "${entry}" 0 ${colon} folder)
  math(EXPR after "${colon} + 1")
  string(SUBSTRING "${entry}" ${after} -1 below)
  string(REPLACE "," "|" below_alternatives "${below}")
  set(allowed "${folder}")
  if(below_alternatives)
    set(allowed "${folder}|${below_alternatives}")
  endif()
  file(GLOB_RECURSE files "${SRC}/${folder}/*.cpp" "${SRC}/${folder}/*.h")
  foreach(file ${files})
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
      # Only headers of the layers themselves; the generated ones and Qt's are not layers.
      if(NOT header MATCHES "^(platform/[a-z]+|core|content|ui|screens|app)/")
        continue()
      endif()
      if(NOT header MATCHES "^(${allowed})/")
        file(RELATIVE_PATH shown "${SRC}" "${file}")
        string(APPEND faults "  ${shown} includes ${header}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes against the layers (a layer includes only itself and the layers below):\n${faults}")
endif()
file(TOUCH "${STAMP}")
