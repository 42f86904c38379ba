# Empties the short check's scratch folder and makes each target's corpus
# and artifact folders in it.  -DDIR=<folder> -DTARGETS=<a,b,...>
file(REMOVE_RECURSE ${DIR})
string(REPLACE "," ";" TARGETS "${TARGETS}")
foreach(name ${TARGETS})
  file(MAKE_DIRECTORY ${DIR}/${name}/corpus ${DIR}/${name}/artifacts)
endforeach()
