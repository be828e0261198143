# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the sample's settings file for the bank it names: the template's first line keeps its
# 50-character label and takes the bank's name as its value (column 51 on); the rest is copied,
# every line ending in CR LF.
#   cmake -DTEMPLATE=zsettings.txt -DBANK=sample.dbf -DOUTPUT=data/zsettings.txt
#         -P make_settings.cmake
cmake_minimum_required(VERSION 3.25)

foreach(variable TEMPLATE BANK OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "make_settings.cmake needs -D${variable}=...")
  endif()
endforeach()

set(label_width 50)
string(ASCII 13 carriage_return)
# Line ends are rewritten as CR LF whatever CMake made of them when reading.
file(READ "${TEMPLATE}" settings)
string(REPLACE "${carriage_return}" "" settings "${settings}")
string(FIND "${settings}" "\n" first_line_end)
if(first_line_end LESS label_width)
  message(FATAL_ERROR "${TEMPLATE}: line 1 has no value after its ${label_width}-character label")
endif()
string(SUBSTRING "${settings}" 0 ${label_width} label)
string(SUBSTRING "${settings}" ${first_line_end} -1 rest)
string(REPLACE "\n" "${carriage_return}\n" rest "${rest}")
file(WRITE "${OUTPUT}.new" "${label}${BANK}${rest}")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
