# SPDX-License-Identifier: GPL-3.0-or-later
# The version block of a library or program: ELF files have no version
# resources, so every deliverable carries a block of our own in the section
# ".quarrix_version", which CFileVersionInfo reads (the format is described
# in platform/VersionResource.h).
#
#   quarrix_version_block(<target>
#     [VERSION <a.b.c.d>]                 file and product version (the project's)
#     [DESCRIPTION <text>]                "FileDescription" (the target's name)
#     [TRANSLATION <language> <code page> [<Name>=<value>]...]...)
#
# Language and code page are four hexadecimal digits each (0409 04B0 when no
# translation is given). Every translation has the standard strings, which
# its own Name=value items replace or extend.
function(quarrix_version_block target)
  set(version "${PROJECT_VERSION}")
  set(description "${target}")
  set(translations "")
  set(mode "")
  set(current "")
  foreach(arg IN LISTS ARGN)
    if(arg STREQUAL "VERSION" OR arg STREQUAL "DESCRIPTION")
      set(mode "${arg}")
    elseif(arg STREQUAL "TRANSLATION")
      set(mode "LANGUAGE")
    elseif(mode STREQUAL "VERSION")
      set(version "${arg}")
      set(mode "")
    elseif(mode STREQUAL "DESCRIPTION")
      set(description "${arg}")
      set(mode "")
    elseif(mode STREQUAL "LANGUAGE")
      set(current "${arg}")
      set(mode "CODEPAGE")
    elseif(mode STREQUAL "CODEPAGE")
      string(TOUPPER "${current}${arg}" current)
      list(APPEND translations "${current}")
      set(strings_${current} "")
      set(mode "STRINGS")
    elseif(mode STREQUAL "STRINGS")
      list(APPEND strings_${current} "${arg}")
    else()
      message(FATAL_ERROR "quarrix_version_block(${target}): unexpected argument '${arg}'")
    endif()
  endforeach()
  if(NOT translations)
    set(translations "040904B0")
  endif()
  # Four parts, the missing ones 0.
  string(REPLACE "." ";" parts "${version}")
  list(LENGTH parts n)
  while(n LESS 4)
    list(APPEND parts 0)
    math(EXPR n "${n} + 1")
  endwhile()
  list(JOIN parts "." version)

  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "EXECUTABLE")
    set(type 1)
  else()
    set(type 2)
  endif()

  set(block "QUARRIX VERSION 1\nfile ${version}\nproduct ${version}\nflags 63 0\nos 0\ntype ${type} 0\ndate 0 0\n")
  foreach(t IN LISTS translations)
    string(SUBSTRING "${t}" 0 4 language)
    string(SUBSTRING "${t}" 4 4 codepage)
    string(APPEND block "translation ${language} ${codepage}\n")
  endforeach()
  foreach(t IN LISTS translations)
    set(items
      "CompanyName=Corvane Inc."
      "FileDescription=${description}"
      "FileVersion=${version}"
      "InternalName=${target}"
      "LegalCopyright=GNU General Public License, version 3 or later"
      "OriginalFileName=$<TARGET_FILE_NAME:${target}>"
      "ProductName=Quarrix"
      "ProductVersion=${version}")
    foreach(item IN LISTS strings_${t})
      string(FIND "${item}" "=" at)
      string(SUBSTRING "${item}" 0 ${at} name)
      list(FILTER items EXCLUDE REGEX "^${name}=")
      list(APPEND items "${item}")
    endforeach()
    foreach(item IN LISTS items)
      string(REPLACE "\\" "\\\\" item "${item}")
      string(REPLACE "\n" "\\n" item "${item}")
      string(APPEND block "string ${t} ${item}\n")
    endforeach()
  endforeach()

  # As a C string literal, one line of the block a line of source.
  string(REPLACE "\\" "\\\\" literal "${block}")
  string(REPLACE "\"" "\\\"" literal "${literal}")
  string(REPLACE "\n" "\\n\"\n    \"" literal "${literal}")
  set(source "${CMAKE_BINARY_DIR}/version/${target}_version.c")
  file(GENERATE OUTPUT "${source}" CONTENT
"/* The version block of ${target}, written by cmake/QuarrixVersion.cmake. */
__attribute__((used, section(\".quarrix_version\")))
static const char quarrix_version_block[] =
    \"${literal}\";
")
  target_sources(${target} PRIVATE "${source}")
endfunction()

# Every deliverable carries its block.
function(quarrix_version_blocks)
  set(descriptions
    "QuarrixPlatform=Quarrix platform layer"
    "Tabulix=Tabulix flat-file library"
    "Domarin=Domarin domain framework"
    "Scriptel=Scriptel script host"
    "Dialtrix=Dialtrix shared dialogs"
    "Colvista=Colvista column viewer"
    "Solidara=Solidara solid editor"
    "Bindora=Bindora drill-hole loader"
    "quarrix-meshread=Quarrix mesh reader"
    "quarrix=Quarrix")
  foreach(item IN LISTS descriptions)
    string(FIND "${item}" "=" at)
    string(SUBSTRING "${item}" 0 ${at} t)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${item}" ${at} -1 description)
    if(TARGET ${t})
      quarrix_version_block(${t} DESCRIPTION "${description}")
    endif()
  endforeach()
endfunction()
