; A 16-bit checksum over the ROM block 0x0200-0x03FF (this code and the
; padding after it): for each byte b, sum = rotate-left(sum, 1) + b.
	.include "common.inc"
sum_hi = 0x40
sum_lo = 0x41
passes = 0x42

start:
	rsp
	clr *sum_hi
	clr *sum_lo
	clr *passes
	clrx
1$:	bsr step_low
	incx
	bne 1$
2$:	bsr step_high
	incx
	bne 2$
	inc *passes
done:
	bra done

; sum = rol16(sum) + byte
step_low:
	bsr rotate
	lda 0x0200,x
	bra add_byte
step_high:
	bsr rotate
	lda 0x0300,x
add_byte:
	add *sum_lo
	sta *sum_lo
	lda *sum_hi
	adc #0
	sta *sum_hi
	rts
rotate:
	lsl *sum_lo
	rol *sum_hi
	lda *sum_lo
	adc #0
	sta *sum_lo
	rts

	.include "vectors.inc"
