# The loop of bench/script_loop.cpp in Python: 1,000,000 passes of an assignment and a test with
# a jump back, counted as 1000 rounds of 1000 as the 16-bit script variables need.
a = 0
b = 0
while True:
    a += 1
    if a < 1000:
        continue
    a = 0
    b += 1
    if b >= 1000:
        break
print(b, a)
