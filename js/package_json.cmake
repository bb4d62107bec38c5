# package.json for the packed package: the source's, with the project's version and without the
# development dependencies, which only the tests in the source folder use. Edited as text, so
# that its keys keep their order: the conditions of "exports" are taken in the order written.
file(READ ${SOURCE} json)
string(REGEX REPLACE "\"version\": \"[^\"]*\"" "\"version\": \"${VERSION}\"" json "${json}")
string(REGEX REPLACE ",[ \n]*\"devDependencies\": {[^}]*}" "" json "${json}")
string(JSON valid ERROR_VARIABLE invalid GET "${json}" name)
if(invalid OR NOT json MATCHES "\"version\": \"${VERSION}\"" OR json MATCHES "devDependencies")
  message(FATAL_ERROR "package.json could not be made from ${SOURCE}: ${invalid}")
endif()
file(WRITE ${TARGET} "${json}")
