// Standard input as records: each delimited record is one message, and a last one without
// a delimiter counts too. In line mode a CR before the LF belongs to the line break, not the
// message. Every block read is handed on where it lies: a record is never gathered here.
#pragma once

#include <string_view>

class TRecordSink {
  public:
    virtual void Begin() = 0;
    virtual void Piece(std::string_view piece) = 0;
    // The record's end, with its last piece.
    virtual void End(std::string_view rest = {}) = 0;
    // Input would block: what is ready should go out, so a program that writes a line and
    // waits gets its answer.
    virtual void Idle() = 0;

  protected:
    ~TRecordSink() = default;
};

// Reads standard input to its end. Returns 0, or the errno of a read that failed; the
// record being read then has had Begin and some pieces but no End.
int ReadRecords(char delimiter, TRecordSink& sink);
