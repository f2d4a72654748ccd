#pragma once
// The blocks that open and close a run in the log.
namespace status {

// The separator line and "Veltrane  3.02 mm/dd/yy hh:mm am".
void WriteLogHeader();

// The totals of the run: files, bytes, change and the three times.
void WriteTotals();

}  // namespace status
