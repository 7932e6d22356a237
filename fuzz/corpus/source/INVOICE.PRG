* INVOICE.PRG - Prints the open invoices of the day
PARAMETERS pDate, pCompany
PRIVATE mTotal, mCount
STORE 0 TO mTotal, mCount
USE Invoice
SET PRINT ON
SCAN FOR inv_date = pDate .AND. .NOT. paid
   ? pCompany, inv_no, amount
   mTotal = mTotal + amount
   mCount = mCount + 1
ENDSCAN
? "Invoices: ", mCount, "  Total: ", mTotal
SET PRINT OFF
DO ShowTotal WITH mTotal
USE
RETURN
