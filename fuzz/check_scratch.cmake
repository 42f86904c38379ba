# Empties the short check's scratch folder and makes each target's corpus
# and artifact folders in it, and the home the targets run with.  -DDIR=<folder> -DTARGETS=<a,b,...>
file(REMOVE_RECURSE ${DIR})
string(REPLACE "," ";" TARGETS "${TARGETS}")
foreach(name ${TARGETS})
  file(MAKE_DIRECTORY ${DIR}/${name}/corpus ${DIR}/${name}/artifacts)
endforeach()
file(MAKE_DIRECTORY ${DIR}/home/cache ${DIR}/home/config ${DIR}/home/data)
file(MAKE_DIRECTORY ${DIR}/home/runtime)
file(CHMOD ${DIR}/home/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE
           OWNER_EXECUTE)
