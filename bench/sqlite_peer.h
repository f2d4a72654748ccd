#pragma once
// The peer of the board's file database update in SQLite: the same records
// in a table with the same six indexes (the keywords in a side table), and
// the same update of one upload's record, opening and closing the database
// around each update as the board's update does.
#include <cstdint>
#include <string>
#include <vector>

#include "bench/update_workload.h"
#include "wildcat/file_record.h"

namespace bench {

// synchronous=OFF leaves writing back to the system, as the board's engine
// does outside save mode; FULL is the library's durable default.
enum class SqliteSync { Off, Full };

// Creates the database at path (which must not exist) holding files, record
// i with id i + 1. False with a message in error.
bool CreateSqliteDatabase(const std::string& path, const std::vector<wildcat::WildcatFileRecord>& files,
                          std::string& error);

// Opens the database, checks whether the new name is taken, finds the old
// name, then under the write lock reads the record, sets or clears the
// failed flag and, when the new name is free, rewrites name, size, date,
// time, flags, description and keywords; commits and closes. True when the
// record was rewritten; a failure leaves a message in error.
bool SqliteUpdate(const std::string& path, SqliteSync sync, const Upload& upload, std::string& error);

// The library's own check of the database, and the number of records whose
// name ends in ".ARJ" (the uploads rewritten). False with a message when
// the check finds anything.
bool CheckSqliteDatabase(const std::string& path, int64_t& renamed, std::string& error);

// The library's version text.
std::string SqliteVersion();

}  // namespace bench
