# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Precompiled headers: the headers of the standard library, Qt and GoogleTest are most of the
# time each file takes to compile without optimisation (the test build). Only the libraries'
# headers go in, never the project's own, so a change of the project's code rebuilds what it
# rebuilt before. Clang loads its precompiled headers in a fraction of a second; GCC's are
# hundreds of megabytes and gain little where it optimises, so its builds go without them.
# A target that is not built in this configuration is left out; one not named here builds as
# before, only slower.

set(quellarin_precompiled_standard <algorithm> <array> <charconv> <cmath> <functional> <memory>
                                   <optional> <span> <string> <string_view> <variant> <vector>)
set(quellarin_precompiled_qt
    <QAction> <QApplication> <QDir> <QEvent> <QFile> <QFileInfo> <QImage> <QLabel> <QLineEdit>
    <QLocale> <QMainWindow> <QMenu> <QMenuBar> <QPainter> <QString> <QTimer> <QUrl> <QWidget>)
set(quellarin_precompiled_gtest <gtest/gtest.h> <filesystem> <fstream> <sstream>)

# The cores, without Qt.
foreach(target IN ITEMS quellarin_calc quellarin_report quellarin_check quellarin_sim)
    if(TARGET ${target})
        target_precompile_headers(${target} PRIVATE ${quellarin_precompiled_standard})
    endif()
endforeach()

# The windows and what they are made of.
foreach(target IN ITEMS quellarin_widgets quellarin_about quellarin_design quellarin_app
                        quellarin_check_window)
    if(TARGET ${target})
        target_precompile_headers(${target} PRIVATE ${quellarin_precompiled_standard}
                                                    ${quellarin_precompiled_qt})
    endif()
endforeach()

# The tests of the windows, under QTest.
foreach(target IN ITEMS widgets_tests app_tests check_app_tests)
    if(TARGET ${target})
        target_precompile_headers(${target} PRIVATE ${quellarin_precompiled_standard}
                                  ${quellarin_precompiled_qt} <QTest>
                                  ${quellarin_precompiled_gtest})
    endif()
endforeach()

# The tests of the cores, without Qt.
foreach(target IN ITEMS calc_tests sim_tests report_tests check_tests)
    if(TARGET ${target})
        target_precompile_headers(${target} PRIVATE ${quellarin_precompiled_standard}
                                  ${quellarin_precompiled_gtest})
    endif()
endforeach()
