# package.json for the packed package: the source's, with the project's version and without the
# development dependencies, which only the tests in the source folder use.
file(READ ${SOURCE} json)
string(JSON json SET "${json}" version "\"${VERSION}\"")
string(JSON json REMOVE "${json}" devDependencies)
file(WRITE ${TARGET} "${json}\n")
