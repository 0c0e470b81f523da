# The loop of bench/script_loop.cpp in Tcl: 1,000,000 passes of an assignment and a test with
# a jump back, counted as 1000 rounds of 1000 as the 16-bit script variables need.
set a 0
set b 0
while 1 {
  incr a
  if {$a < 1000} continue
  set a 0
  incr b
  if {$b >= 1000} break
}
puts "$b $a"
