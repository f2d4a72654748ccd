#pragma once
// The record engine as its users see it: start and stop, fileblocks, data
// slots, keys, variable-length records, key encodings and status codes.
#include "isam/btree.h"
#include "isam/engine.h"
#include "isam/fileblock.h"
#include "isam/fileblock_lock.h"
#include "isam/isam_status.h"
#include "isam/key_encoding.h"
#include "isam/slot_storage.h"
#include "isam/update_scope.h"
#include "isam/var_record.h"
