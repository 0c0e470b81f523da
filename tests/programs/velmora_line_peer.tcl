#!/usr/bin/env tclsh
# The far end of Velmora's line tests: a real peer on a loopback TCP socket or on the slave side of
# a pty. It answers a chat (each step waits for a text among what arrived after the previous
# step's text, then sends its reply, optionally after a pause) and records every byte it receives,
# then "<hangup>" when the line goes away.
#
#   tclsh velmora_line_peer.tcl tcp PORTFILE CHAT RECORD     listen on 127.0.0.1, port into PORTFILE
#   tclsh velmora_line_peer.tcl pty SLAVEPATH CHAT RECORD    open the pty's slave end
#
# CHAT: one step a line, "text<TAB>reply[<TAB>pause ms]", with \r \n \x1b written as escapes.
lassign $argv mode where chatFile recordFile

set chat {}
set f [open $chatFile r]
foreach line [split [read $f] \n] {
  if {$line eq ""} continue
  set fields [split $line \t]
  set pause [expr {[llength $fields] > 2 ? [lindex $fields 2] : 0}]
  lappend chat [list [subst -nocommands -novariables [lindex $fields 0]] \
                     [subst -nocommands -novariables [lindex $fields 1]] $pause]
}
close $f

set received ""
set record [open $recordFile w]
fconfigure $record -translation binary -buffering none

proc Serve {chan} {
  fconfigure $chan -translation binary -blocking 0 -buffering none
  fileevent $chan readable [list Take $chan]
}

proc Reply {chan bytes} {
  catch {puts -nonewline $chan $bytes; flush $chan}
}

proc Take {chan} {
  global chat received record done
  if {[catch {read $chan} data] || ($data eq "" && [eof $chan])} {
    puts -nonewline $record "<hangup>"
    close $record
    catch {close $chan}
    set done 1
    return
  }
  puts -nonewline $record $data
  append received $data
  while {[llength $chat] > 0} {
    lassign [lindex $chat 0] want reply pause
    set at [string first $want $received]
    if {$at < 0} break
    set received [string range $received [expr {$at + [string length $want]}] end]
    set chat [lrange $chat 1 end]
    after $pause [list Reply $chan $reply]
  }
}

proc Accept {chan addr port} { Serve $chan }

if {$mode eq "tcp"} {
  set server [socket -server Accept -myaddr 127.0.0.1 0]
  set p [open $where.tmp w]
  puts $p [lindex [fconfigure $server -sockname] 2]
  close $p
  file rename -force $where.tmp $where
} else {
  Serve [open $where {RDWR NOCTTY}]
}
after 90000 {set done timeout}
vwait done
