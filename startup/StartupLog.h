// The log lines that start-up owns: the description of the run that follows every start-of-log header (the
// uninstaller's and the product's versions, Windows and the command line), and the one line of a start that
// is refused, with the path it concerns and why.
#pragma once

#include <string>

// The run's description: "uninstaller <version>, product <version>, Windows <major.minor.build> <32|64>-bit,
// command line: <line>"; a version that cannot be read is "unknown". The command line is cut so that the
// whole fits a log line.
std::wstring DescribeRun(const std::wstring& installDir, const std::wstring& commandLine);

// Gives the log the description of this run in the registered installation directory (empty when none), for
// the line after each of its headers.
void DescribeRunInLog(const std::wstring& installDir);

// Logs "start refused: <reason>, path=<path>".
void LogRefusedStart(const std::wstring& path, const std::wstring& reason);
