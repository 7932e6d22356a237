/*
 * Writes three CR LF sources whose calls cross files.
 */
#include "support/app_fixture.h"

#include "support/test_support.h"

void WriteCallingApplication() {
  WriteFileBytes("MAIN.PRG",
                 "* main program\r\nx = 1\r\nDO sub WITH x\r\nSET PROCEDURE TO utils\r\n"
                 "DO proc1\r\ny = twice(x) + x\r\n");
  WriteFileBytes("SUB.PRG", "PARAMETERS a\r\na = a + 1\r\nRETURN\r\n");
  WriteFileBytes("UTILS.PRG",
                 "PROCEDURE proc1\r\nz = 2\r\nIF z > 1\r\n  z = 1\r\nENDIF\r\nRETURN\r\n"
                 "FUNCTION twice\r\nPARAMETERS n\r\nRETURN n * 2\r\n");
}
