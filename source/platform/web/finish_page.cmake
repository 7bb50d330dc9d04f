# Run after the page is linked: writes the service worker, which holds the
# SHA-256 of every file it keeps (and names its cache by a hash of them
# all), and the zip for game hosting sites (index.html at its root).
#   cmake -DWEB_DIR=... -DTEMPLATE=... -DZIP_NAME=... -P finish_page.cmake
file(GLOB icons RELATIVE "${WEB_DIR}" "${WEB_DIR}/icons/*.png")
list(SORT icons)
set(FILES index.html index.js index.wasm index.data manifest.webmanifest
    ${icons})
set(hashes "")
# The folder's own address is index.html.
file(SHA256 "${WEB_DIR}/index.html" hash)
set(listed "\n  './': '${hash}',")
foreach(file ${FILES})
  file(SHA256 "${WEB_DIR}/${file}" hash)
  string(APPEND hashes "${hash} ${file}\n")
  string(APPEND listed "\n  '${file}': '${hash}',")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 BUILD_VERSION)
set(BUILD_FILES "${listed}")
configure_file("${TEMPLATE}" "${WEB_DIR}/sw.js" @ONLY)

file(REMOVE "${WEB_DIR}/${ZIP_NAME}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${ZIP_NAME}" --format=zip
                        ${FILES} sw.js
                WORKING_DIRECTORY "${WEB_DIR}" RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
  message(FATAL_ERROR "could not write ${ZIP_NAME}")
endif()
