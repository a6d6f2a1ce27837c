# Makes TO a program folder like FROM: a link to each of FROM's entries, so that
# a test program built into TO runs whole jobs with the build's modules, tools,
# templates and skin, as Daskeno does from its own folder.
file(GLOB entries RELATIVE ${FROM} ${FROM}/*)
foreach(entry ${entries})
  if(NOT EXISTS ${TO}/${entry} AND NOT IS_SYMLINK ${TO}/${entry})
    file(CREATE_LINK ${FROM}/${entry} ${TO}/${entry} SYMBOLIC)
  endif()
endforeach()
