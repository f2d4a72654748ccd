/*
 * Builds, updates and checks a SQLite copy of the board's file records, mirroring the board's own
 * update. Database and Statement each own one connection or one prepared statement, and turn
 * library return codes into a bool plus a message in error. CreateSqliteDatabase loads every
 * record in one transaction and adds the indexes afterwards. SqliteUpdate opens a fresh connection
 * for each upload, finds the record by its old name and hands it to RewriteLocked inside BEGIN
 * IMMEDIATE. CheckSqliteDatabase verifies the file afterwards. Statements must be finalized before
 * Close succeeds, so lookups are kept in inner scopes or helper functions.
 */
#include "bench/sqlite_peer.h"

#include <sqlite3.h>

#include <array>
#include <string_view>

#include "config/day_number.h"
#include "platform/dos_fs.h"
#include "wildcat/keywords.h"

namespace bench {

namespace {

// Keyword slots go in a side table keyed by (file_id, slot), with one row for each non-empty slot
// and slots counted from 1; WITHOUT ROWID stores the rows in that key's order.
constexpr const char* Schema =
    "CREATE TABLE files("
    " id INTEGER PRIMARY KEY,"
    " name TEXT NOT NULL,"
    " area INTEGER NOT NULL,"
    " size INTEGER NOT NULL,"
    " fdate INTEGER NOT NULL,"
    " ftime INTEGER NOT NULL,"
    " flags INTEGER NOT NULL,"
    " description TEXT NOT NULL,"
    " indexed_name TEXT NOT NULL,"
    " stored_path TEXT NOT NULL,"
    " reserved BLOB NOT NULL,"  // the record bytes only the board reads
    " extended BLOB NOT NULL);"
    "CREATE TABLE keywords("
    " file_id INTEGER NOT NULL,"
    " slot INTEGER NOT NULL,"
    " word TEXT NOT NULL,"
    " PRIMARY KEY(file_id, slot)) WITHOUT ROWID;";

// The board's six indexes: name; area and name; area, date and time; the
// 0x08 flag and name; the uploader's name where there is one; keywords.
constexpr const char* Indexes =
    "CREATE INDEX files_name ON files(name);"
    "CREATE UNIQUE INDEX files_area_name ON files(area, name);"
    "CREATE INDEX files_area_date ON files(area, fdate, ftime);"
    "CREATE INDEX files_flag_name ON files(((flags & 8) <> 0), name);"
    "CREATE INDEX files_indexed_name ON files(indexed_name) WHERE indexed_name <> '';"
    "CREATE INDEX keywords_word ON keywords(word, file_id);";

// Half-open range [from, to) of byte offsets into a record's Fixed bytes.
struct ByteRange {
  size_t from, to;
};
// These four ranges give 4 + 15 + 6 + 6 = 31 bytes, which Reserved copies in this order into the
// reserved column.
constexpr std::array<ByteRange, 4> ReservedRanges = {{{0, 4}, {21, 36}, {42, 48}, {139, 145}}};

// Owns one connection and cannot be copied, so only one object ever closes the handle. The
// destructor uses sqlite3_close_v2, which defers the close while statements are unfinalized; Close
// uses sqlite3_close, which fails with SQLITE_BUSY in that case.
class Database {
 public:
  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() {
    if (db_ != nullptr) sqlite3_close_v2(db_);
  }

  bool Open(const std::string& path, int flags, std::string& error) {
    // sqlite3_open_v2 sets db_ even on most failures, so the message comes from that handle and
    // the destructor still closes it; only an allocation failure leaves db_ null.
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) == SQLITE_OK) return true;
    error = "open " + path + ": " + (db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory");
    return false;
  }
  bool Exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    // The message starts with the first 40 characters of the SQL, showing which statement of a
    // chain failed; sqlite3_free accepts a null message.
    error = std::string(sql).substr(0, 40) + ": " + (message != nullptr ? message : "failed");
    sqlite3_free(message);
    return false;
  }
  // Closes now, reporting what the close says.
  bool Close(std::string& error) {
    // On failure db_ is kept, so the destructor's sqlite3_close_v2 still releases the connection.
    int rc = sqlite3_close(db_);
    if (rc != SQLITE_OK) {
      error = std::string("close: ") + sqlite3_errstr(rc);
      return false;
    }
    db_ = nullptr;
    return true;
  }
  sqlite3* Handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// Prepares once in the constructor. A failed prepare leaves stmt_ null, which Ok reports and
// sqlite3_finalize accepts, so callers check Ok before binding or stepping. Bind returns *this so
// parameters chain, numbered from 1 as in the SQL's ?N.
class Statement {
 public:
  Statement(Database& db, const char* sql) : db_(db.Handle()) {
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }

  bool Ok(std::string& error) const {
    if (stmt_ != nullptr) return true;
    error = std::string("prepare: ") + sqlite3_errmsg(db_);
    return false;
  }
  Statement& Bind(int i, int64_t v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  Statement& Bind(int i, std::string_view text) {
    // SQLITE_TRANSIENT makes the library copy the bytes at once, so the view may refer to a
    // temporary string.
    sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& BindBlob(int i, const std::vector<uint8_t>& bytes) {
    // An empty vector has no data pointer, which would bind NULL.
    if (bytes.empty()) {
      sqlite3_bind_zeroblob(stmt_, i, 0);
    } else {
      sqlite3_bind_blob(stmt_, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return sqlite3_step(stmt_); }
  // For a statement run again with new values.
  void Reset() {
    // Reset rewinds the statement, and clear_bindings sets every parameter back to NULL, so a
    // value bound for one row cannot carry into the next.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string Text(int column) const {
    // A NULL column gives a null pointer, which is returned as an empty string.
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
  }
  std::string Error(int rc) const { return std::string("step: ") + sqlite3_errstr(rc) + ": " + sqlite3_errmsg(db_); }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Concatenates the record's bytes at each ReservedRanges range, in order, into the 31-byte value
// of the reserved column.
std::vector<uint8_t> Reserved(const wildcat::WildcatFileRecord& r) {
  std::vector<uint8_t> bytes;
  for (const ByteRange& range : ReservedRanges) {
    bytes.insert(bytes.end(), r.Fixed.begin() + range.from, r.Fixed.begin() + range.to);
  }
  return bytes;
}

// Gives ids 1, 2, 3 and so on in the order of files, so record i gets id i + 1. The two prepared
// statements are reused for every row. Stops at the first failed step with the library's message
// and leaves the caller's transaction open.
bool InsertFiles(Database& db, const std::vector<wildcat::WildcatFileRecord>& files, std::string& error) {
  Statement file(db,
                 "INSERT INTO files(id, name, area, size, fdate, ftime, flags, description, indexed_name,"
                 " stored_path, reserved, extended) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
  Statement keyword(db, "INSERT INTO keywords(file_id, slot, word) VALUES(?1, ?2, ?3)");
  if (!file.Ok(error) || !keyword.Ok(error)) return false;
  int64_t id = 0;
  for (const wildcat::WildcatFileRecord& r : files) {
    ++id;
    file.Bind(1, id).Bind(2, r.FileName.Text()).Bind(3, r.AreaNumber).Bind(4, r.FileSize).Bind(5, r.FileDate);
    file.Bind(6, r.FileTime).Bind(7, r.FileFlags).Bind(8, r.Description.Text()).Bind(9, r.IndexedName.Text());
    file.Bind(10, r.StoredPath.Text()).BindBlob(11, Reserved(r)).BindBlob(12, r.ExtendedText);
    if (int rc = file.Step(); rc != SQLITE_DONE) {
      error = file.Error(rc);
      return false;
    }
    file.Reset();
    for (int slot = 0; slot < wildcat::KeywordSlots; ++slot) {
      // Empty slots get no row; the stored slot is the array index plus one, so index 0 becomes
      // slot 1.
      if (r.Keywords[slot].Empty()) continue;
      keyword.Bind(1, id).Bind(2, slot + 1).Bind(3, r.Keywords[slot].Text());
      if (int rc = keyword.Step(); rc != SQLITE_DONE) {
        error = keyword.Error(rc);
        return false;
      }
      keyword.Reset();
    }
  }
  return true;
}

// Runs a statement that returns no rows.
bool Run(Statement& s, std::string& error) {
  if (!s.Ok(error)) return false;
  if (int rc = s.Step(); rc != SQLITE_DONE) {
    error = s.Error(rc);
    return false;
  }
  return true;
}

// The rewrite under the write lock; false without an error when the record
// stays as it is.
bool RewriteLocked(Database& db, const Upload& u, int64_t id, bool duplicate, std::string& error) {
  // A missing row is an error here, unlike in SqliteUpdate's lookup, because the id was found just
  // before the lock was taken.
  Statement read(db,
                 "SELECT name, area, size, fdate, ftime, flags, description, indexed_name, stored_path, reserved,"
                 " extended FROM files WHERE id = ?1");
  if (!read.Ok(error)) return false;
  read.Bind(1, id);
  if (int rc = read.Step(); rc != SQLITE_ROW) {
    error = rc == SQLITE_DONE ? "record " + std::to_string(id) + " is gone" : read.Error(rc);
    return false;
  }
  int64_t flags = read.Int(5);
  read.Reset();  // the record is read: no cursor stays open over the rewrite
  flags = u.failed ? flags | wildcat::FlagFailed : flags & ~int64_t{wildcat::FlagFailed};
  // A taken new name stops here before any write, with error left empty; the caller then rolls
  // back, so the row is unchanged.
  if (duplicate) return false;

  // The stamp is stored as a day number plus seconds since midnight, as MakeFiles stores it:
  // 13:05:09 gives 13*3600 + 5*60 + 9 = 47109. The description is cut to its first 60 bytes.
  const platform::StampParts t = platform::UnpackStamp(u.fileStamp);
  Statement write(db,
                  "UPDATE files SET name = ?2, size = ?3, fdate = ?4, ftime = ?5, flags = ?6, description = ?7"
                  " WHERE id = ?1");
  if (!write.Ok(error)) return false;
  write.Bind(1, id).Bind(2, u.newName).Bind(3, u.fileSize).Bind(4, config::DayNumber(t.year, t.month, t.day));
  write.Bind(5, t.hour * 3600 + t.minute * 60 + t.second).Bind(6, flags).Bind(7, u.description.substr(0, 60));
  if (!Run(write, error)) return false;

  // Reads the stored keywords back by slot. Rows whose slot lies outside 1..KeywordSlots are
  // skipped, so those array entries keep their default value.
  wildcat::KeywordSlotArray old;
  Statement slots(db, "SELECT slot, word FROM keywords WHERE file_id = ?1");
  if (!slots.Ok(error)) return false;
  slots.Bind(1, id);
  int rc = SQLITE_ROW;
  while ((rc = slots.Step()) == SQLITE_ROW) {
    int64_t slot = slots.Int(0);
    if (slot >= 1 && slot <= wildcat::KeywordSlots) old[slot - 1] = platform::Cut(slots.Text(1), 10);
  }
  if (rc != SQLITE_DONE) {
    error = slots.Error(rc);
    return false;
  }
  // MakeKeywords works on a copy, so comparing now with old afterwards finds exactly the slots
  // that changed.
  wildcat::KeywordSlotArray now = old;
  wildcat::MakeKeywords(u.description, now);
  Statement put(db, "INSERT OR REPLACE INTO keywords(file_id, slot, word) VALUES(?1, ?2, ?3)");
  Statement drop(db, "DELETE FROM keywords WHERE file_id = ?1 AND slot = ?2");
  if (!put.Ok(error) || !drop.Ok(error)) return false;
  // Only slots that differ touch the table. A slot that became empty is deleted; any other change
  // goes through INSERT OR REPLACE on the (file_id, slot) key, which adds a new slot or overwrites
  // an existing one.
  for (int slot = 0; slot < wildcat::KeywordSlots; ++slot) {
    if (now[slot].Text() == old[slot].Text()) continue;
    Statement& change = now[slot].Empty() ? drop : put;
    change.Bind(1, id).Bind(2, slot + 1);
    // drop has only two parameters, so the word is bound only for put.
    if (!now[slot].Empty()) change.Bind(3, now[slot].Text());
    if (!Run(change, error)) return false;
    change.Reset();
  }
  return true;
}

}  // namespace

// Opens with CREATE and fills the file in one transaction, with journaling and syncing off. The
// chain stops at the first failure with its message, and the destructor then closes the
// connection. ANALYZE runs after the commit and records statistics the query planner uses with the
// six indexes.
bool CreateSqliteDatabase(const std::string& path, const std::vector<wildcat::WildcatFileRecord>& files,
                          std::string& error) {
  Database db;
  if (!db.Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error)) return false;
  // Filled in one go: the indexes are made after the rows.
  bool ok = db.Exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN", error) &&
            db.Exec(Schema, error) && InsertFiles(db, files, error) && db.Exec(Indexes, error) &&
            db.Exec("COMMIT; ANALYZE", error);
  // Close runs last, so a failure to close is reported too.
  return ok && db.Close(error);
}

bool SqliteUpdate(const std::string& path, SqliteSync sync, const Upload& u, std::string& error) {
  Database db;
  if (!db.Open(path, SQLITE_OPEN_READWRITE, error)) return false;
  if (sync == SqliteSync::Off && !db.Exec("PRAGMA synchronous = OFF", error)) return false;

  // This check runs before the write lock and counts a matching name in any area. It is skipped
  // when the name is unchanged, since the record itself would match.
  bool duplicate = false;
  if (u.newName != u.oldName) {
    Statement taken(db, "SELECT 1 FROM files WHERE name = ?1 LIMIT 1");
    if (!taken.Ok(error)) return false;
    int rc = taken.Bind(1, u.newName).Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      error = taken.Error(rc);
      return false;
    }
    duplicate = rc == SQLITE_ROW;
  }
  int64_t id = 0;
  {
    // The lookup has its own block so that find is finalized before the transaction and Close.
    // When several records share the name, the lowest id is taken.
    Statement find(db, "SELECT id FROM files WHERE name = ?1 ORDER BY id LIMIT 1");
    if (!find.Ok(error)) return false;
    int rc = find.Bind(1, u.oldName).Step();
    if (rc == SQLITE_DONE) return false;  // not on the board: nothing to do
    if (rc != SQLITE_ROW) {
      error = find.Error(rc);
      return false;
    }
    id = find.Int(0);
  }

  // BEGIN IMMEDIATE takes the write lock before RewriteLocked reads, so no other writer can change
  // the record between that read and the update.
  if (!db.Exec("BEGIN IMMEDIATE", error)) return false;
  bool rewritten = RewriteLocked(db, u, id, duplicate, error);
  if (!rewritten) {
    // The rollback's message goes to a scratch string so that error keeps whatever RewriteLocked
    // reported.
    std::string ignored;
    db.Exec("ROLLBACK", ignored);
    return false;
  }
  return db.Exec("COMMIT", error) && db.Close(error);
}

bool CheckSqliteDatabase(const std::string& path, int64_t& renamed, std::string& error) {
  Database db;
  // Opens read-only; renamed is written only when both queries succeed.
  if (!db.Open(path, SQLITE_OPEN_READONLY, error)) return false;
  {
    Statement check(db, "PRAGMA integrity_check");
    if (!check.Ok(error)) return false;
    // integrity_check returns the single row "ok" when it finds nothing; otherwise the first row
    // holds its first complaint.
    if (int rc = check.Step(); rc != SQLITE_ROW || check.Text(0) != "ok") {
      error = rc == SQLITE_ROW ? "integrity: " + check.Text(0) : check.Error(rc);
      return false;
    }
    // LIKE ignores ASCII case by default, so names ending in .arj are counted as well.
    Statement count(db, "SELECT count(*) FROM files WHERE name LIKE '%.ARJ'");
    if (!count.Ok(error)) return false;
    if (int rc = count.Step(); rc != SQLITE_ROW) {
      error = count.Error(rc);
      return false;
    }
    renamed = count.Int(0);
  }
  return db.Close(error);
}

std::string SqliteVersion() { return sqlite3_libversion(); }

}  // namespace bench
